// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro
import Velkaro.Material

// What the page asks with, in front of it: the dialogs of a device's life and of its apps, New
// Device, and the top bar's More menu. A file of its own, which the page loads by name when first asked, so that the
// types of dialogs and menus are not read before the first frame; the page's requests reach it as
// the page's signals.
Item {
    id: dialogs

    required property SimulatorListPage page
    readonly property SimulatorListPageState pageState: page.pageState

    // The command that the open dialog asks about (a DeviceVerb), and its device.
    property int askedVerb
    property string askedUdid

    Connections {
        target: dialogs.page
        function onCommandAsked(verb: int, udid: string, deviceName: string, isBooted: bool) {
            dialogs.askAbout(verb, udid, deviceName, isBooted)
        }
        function onNewDeviceAsked() {
            newDeviceDialog.open()
        }
        function onMoreMenuAsked(button: Item) {
            moreMenu.popup(button, 0, button.height)
        }
        function onAppCommandAsked(verb: int, bundleIdentifier: string, appName: string) {
            dialogs.askAboutApp(verb, bundleIdentifier, appName)
        }
        function onAppDataClearAsked(bundleIdentifier: string, appName: string) {
            dialogs.askAboutClearingData(bundleIdentifier, appName)
        }
    }

    // The app command that the open app dialog asks about (an AppVerb), or -1 for Clear Data, and its
    // app on the apps view's device.
    property int askedAppVerb: -1
    property string askedBundleIdentifier
    property string askedAppName

    // Asks before an uninstall, which loses the app's data, and before a launch or a relaunch on a
    // shut-down device, which boots it first (nothing runs there to terminate).
    function askAboutApp(verb: int, bundleIdentifier: string, appName: string) {
        const deviceApps = dialogs.pageState.deviceApps
        const device = deviceApps.deviceName
        dialogs.askedAppVerb = verb
        dialogs.askedBundleIdentifier = bundleIdentifier
        dialogs.askedAppName = appName
        const bootsFirst = !deviceApps.isBooted
        const bootNote = bootsFirst ? " " + qsTr("“%1” is booted first.").arg(device) : ""
        if (verb === AppVerb.Uninstall) {
            appDialog.title = qsTr("Uninstall “%1”?").arg(appName)
            appDialog.supportingText = qsTr("The app is removed from “%1” with its data: its documents, its "
                                            + "settings and its caches.").arg(device) + bootNote
            appDialog.confirmText = qsTr("Uninstall")
            appDialog.cancelIsDefault = true
        } else {
            appDialog.title = verb === AppVerb.Relaunch ? qsTr("Boot “%1” and relaunch “%2”?").arg(device).arg(appName)
                                                        : qsTr("Boot “%1” and launch “%2”?").arg(device).arg(appName)
            appDialog.supportingText = qsTr("Apps run on a booted device only.")
            appDialog.confirmText = qsTr("Boot")
            appDialog.cancelIsDefault = false
        }
        appDialog.open()
    }

    function askAboutClearingData(bundleIdentifier: string, appName: string) {
        const deviceApps = dialogs.pageState.deviceApps
        dialogs.askedAppVerb = -1
        dialogs.askedBundleIdentifier = bundleIdentifier
        dialogs.askedAppName = appName
        appDialog.title = qsTr("Clear Data of “%1”?").arg(appName)
        appDialog.supportingText = qsTr("Everything that the app keeps on “%1” is removed: its documents, its "
                                        + "settings, its caches and its temporary files. The app stays "
                                        + "installed.").arg(deviceApps.deviceName)
                                   + (deviceApps.isBooted ? " " + qsTr("It is terminated first.") : "")
        appDialog.confirmText = qsTr("Clear Data")
        appDialog.cancelIsDefault = true
        appDialog.open()
    }

    // Asks before a device's rename, duplicate, erase or removal, or the removal of the unavailable
    // devices.
    function askAbout(verb: int, udid: string, name: string, isBooted: bool) {
        dialogs.askedVerb = verb
        dialogs.askedUdid = udid
        if (verb === DeviceVerb.Rename || verb === DeviceVerb.Duplicate) {
            const renaming = verb === DeviceVerb.Rename
            nameDialog.title = renaming ? qsTr("Rename “%1”").arg(name) : qsTr("Duplicate “%1”").arg(name)
            nameDialog.supportingText = renaming ? ""
                : isBooted ? qsTr("The tools copy only a shut-down device: shut this one down first.")
                : qsTr("The copy starts shut down, with everything on the device.")
            nameDialog.confirmText = renaming ? qsTr("Rename") : qsTr("Duplicate")
            nameDialog.text = renaming ? name : qsTr("%1 Copy").arg(name)
            nameDialog.open()
            return
        }
        if (verb === DeviceVerb.RemoveUnavailable) {
            confirmDialog.title = qsTr("Delete Unavailable Devices?")
            confirmDialog.supportingText = qsTr("Devices whose runtime is no longer available are removed, with "
                                                + "their apps, their data and their settings.")
            confirmDialog.confirmText = qsTr("Delete")
            confirmDialog.open()
            return
        }
        const erasing = verb === DeviceVerb.Erase
        confirmDialog.title = erasing ? qsTr("Erase “%1”?").arg(name) : qsTr("Delete “%1”?").arg(name)
        confirmDialog.supportingText = erasing
            ? qsTr("All content and settings of this device are lost: its apps, their data and its settings.")
              + (isBooted ? " " + qsTr("The device is shut down first.") : "")
            : qsTr("The device is removed, with its apps, their data and its settings.")
        confirmDialog.confirmText = erasing ? qsTr("Erase") : qsTr("Delete")
        confirmDialog.open()
    }

    Menu {
        id: moreMenu
        objectName: "moreMenu"

        MenuItem {
            objectName: "deleteUnavailableItem"
            text: qsTr("Delete Unavailable Devices…")
            onTriggered: dialogs.askAbout(DeviceVerb.RemoveUnavailable, "", "", false)
        }
    }

    TextFieldDialog {
        id: nameDialog
        objectName: "nameDialog"
        label: qsTr("Name")
        onAccepted: dialogs.pageState.run(dialogs.askedVerb, dialogs.askedUdid, text)
    }

    NewDeviceDialog {
        id: newDeviceDialog
        pageState: dialogs.pageState
    }

    // An app's command that loses something, or that boots the device first.
    Dialog {
        id: appDialog
        objectName: "appDialog"
        onAccepted: {
            const deviceApps = dialogs.pageState.deviceApps
            if (dialogs.askedAppVerb < 0)
                deviceApps.clearData(dialogs.askedBundleIdentifier)
            else
                deviceApps.run(dialogs.askedAppVerb, dialogs.askedBundleIdentifier, dialogs.askedAppName)
        }
    }

    // What it loses, so Cancel is the default.
    Dialog {
        id: confirmDialog
        objectName: "confirmDialog"
        cancelIsDefault: true
        onAccepted: dialogs.pageState.run(dialogs.askedVerb, dialogs.askedUdid)
    }
}
