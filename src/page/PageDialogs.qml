// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro
import Velkaro.Material

// What the page asks with, in front of it: the dialogs of a device's life, New Device, and the top
// bar's More menu. A file of its own, which the page loads by name when first asked, so that the
// types of dialogs and menus are not read before the first frame; the page's requests reach it as
// the page's signals.
Item {
    id: dialogs

    required property SimulatorListPage page
    readonly property SimulatorListPageState pageState: page.pageState

    // The device and the command that the open dialog asks about.
    property string askedAction
    property string askedUdid

    Connections {
        target: dialogs.page
        function onLifeActionAsked(action: string, udid: string, listedName: string, isBooted: bool) {
            dialogs.askAbout(action, udid, listedName, isBooted)
        }
        function onNewDeviceAsked() {
            newDeviceDialog.open()
        }
        function onDeleteUnavailableAsked() {
            dialogs.askToDeleteUnavailable()
        }
        function onMoreMenuAsked(button: Item) {
            moreMenu.popup(button, 0, button.height)
        }
    }

    // Asks before a device's rename, duplicate, erase or delete. The name that the tools list carries
    // its runtime in parentheses, which is no part of the device's own name.
    function askAbout(action: string, udid: string, listedName: string, isBooted: bool) {
        const name = listedName.replace(/ \([^()]*\)$/, "")
        dialogs.askedAction = action
        dialogs.askedUdid = udid
        if (action === "rename" || action === "duplicate") {
            const renaming = action === "rename"
            nameDialog.title = renaming ? qsTr("Rename “%1”").arg(name) : qsTr("Duplicate “%1”").arg(name)
            nameDialog.supportingText = renaming ? ""
                : isBooted ? qsTr("The tools copy only a shut-down device: shut this one down first.")
                : qsTr("The copy starts shut down, with everything on the device.")
            nameDialog.confirmText = renaming ? qsTr("Rename") : qsTr("Duplicate")
            nameDialog.text = renaming ? name : qsTr("%1 Copy").arg(name)
            nameDialog.open()
            return
        }
        const erasing = action === "erase"
        confirmDialog.title = erasing ? qsTr("Erase “%1”?").arg(name) : qsTr("Delete “%1”?").arg(name)
        confirmDialog.supportingText = erasing
            ? qsTr("All content and settings of this device are lost: its apps, their data and its settings.")
              + (isBooted ? " " + qsTr("The device is shut down first.") : "")
            : qsTr("The device is removed, with its apps, their data and its settings.")
        confirmDialog.confirmText = erasing ? qsTr("Erase") : qsTr("Delete")
        confirmDialog.open()
    }

    function askToDeleteUnavailable() {
        dialogs.askedAction = "deleteUnavailable"
        dialogs.askedUdid = ""
        confirmDialog.title = qsTr("Delete Unavailable Devices?")
        confirmDialog.supportingText = qsTr("Devices whose runtime is no longer available are removed, with "
                                            + "their apps, their data and their settings.")
        confirmDialog.confirmText = qsTr("Delete")
        confirmDialog.open()
    }

    Menu {
        id: moreMenu
        objectName: "moreMenu"

        MenuItem {
            objectName: "deleteUnavailableItem"
            text: qsTr("Delete Unavailable Devices…")
            onTriggered: dialogs.askToDeleteUnavailable()
        }
    }

    TextFieldDialog {
        id: nameDialog
        objectName: "nameDialog"
        label: qsTr("Name")
        onAccepted: {
            if (dialogs.askedAction === "rename")
                dialogs.pageState.renameSimulator(dialogs.askedUdid, text)
            else
                dialogs.pageState.duplicateSimulator(dialogs.askedUdid, text)
        }
    }

    NewDeviceDialog {
        id: newDeviceDialog
        pageState: dialogs.pageState
    }

    // What it loses, so Cancel is the default.
    Dialog {
        id: confirmDialog
        objectName: "confirmDialog"
        cancelIsDefault: true
        onAccepted: {
            if (dialogs.askedAction === "erase")
                dialogs.pageState.eraseSimulator(dialogs.askedUdid)
            else if (dialogs.askedAction === "delete")
                dialogs.pageState.deleteSimulator(dialogs.askedUdid)
            else
                dialogs.pageState.deleteUnavailableSimulators()
        }
    }
}
