// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro
import Velkaro.Material

// The apps view: the apps that the user installed on one device, read from its files whatever its
// state, with what can be done with each (its row's Launch and its menu). Beside the device list in
// a wide window, in its place in a narrow one, with a button that goes back to the device's card,
// as Escape does. An .app folder or an .ipa file dropped on it is installed on the device.
// A file of its own, which the page loads by name when the view first opens.
FocusScope {
    id: pane

    required property SimulatorListPage page
    readonly property DeviceApps deviceApps: page.pageState.deviceApps
    readonly property bool isBesideTheList: page.appsBesideTheList

    objectName: "appsPane"
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Apps on “%1”").arg(pane.deviceApps.deviceName)

    // The focus goes to the first app, once the apps are read, or else to the back button.
    function focusFirst() {
        pane._focusFirstOnceRead = pane.deviceApps.isReading
        if (!pane.deviceApps.isReading && appList.count > 0)
            appList.focusRowAt(0)
        else
            backButton.forceActiveFocus(Qt.OtherFocusReason)
    }

    // Set while the view waits for the apps to put the focus on the first, unless the user has moved
    // it meanwhile.
    property bool _focusFirstOnceRead: false

    // The device whose apps took the focus last: a change of its name or state leaves the focus be.
    property string _focusedUdid

    Component.onCompleted: pane.takeFocusForDevice()

    function takeFocusForDevice() {
        if (!pane.deviceApps.isOpen || pane.deviceApps.udid === pane._focusedUdid)
            return
        pane._focusedUdid = pane.deviceApps.udid
        pane.forceActiveFocus(Qt.OtherFocusReason)
        pane.focusFirst()
    }

    Timer {
        id: focusOnceShown
        interval: 0
        onTriggered: {
            if (backButton.activeFocus)
                pane.focusFirst()
        }
    }

    Connections {
        target: pane.deviceApps
        function onDeviceChanged() {
            if (!pane.deviceApps.isOpen)
                pane._focusedUdid = ""
            pane.takeFocusForDevice()
        }
        function onIsReadingChanged() {
            if (pane.deviceApps.isReading || !pane._focusFirstOnceRead)
                return
            pane._focusFirstOnceRead = false
            // Once the list shows, which the same change brings.
            focusOnceShown.start()
        }
    }

    function askAbout(verb: int, bundleIdentifier: string, appName: string) {
        if (verb === AppVerb.Uninstall || !pane.deviceApps.isBooted)
            pane.page.askAboutApp(verb, bundleIdentifier, appName)
        else
            pane.deviceApps.run(verb, bundleIdentifier, appName)
    }

    Keys.onEscapePressed: pane.page.closeApps()

    Rectangle {
        anchors.fill: parent
        color: pane.isBesideTheList ? MaterialTheme.surfaceContainerLow : MaterialTheme.surface
        radius: pane.isBesideTheList ? 16 : 0
    }

    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Math.max(64, titleColumn.implicitHeight + 16)

        IconButton {
            id: backButton
            objectName: "appsBackButton"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            glyph: pane.isBesideTheList ? MaterialIcons.close : MaterialIcons.arrowBack
            Accessible.name: pane.isBesideTheList ? qsTr("Close Apps") : qsTr("Back to Devices")
            onClicked: pane.page.closeApps()
        }

        Column {
            id: titleColumn
            anchors { left: backButton.right; leftMargin: 8; right: parent.right; rightMargin: 16
                      verticalCenter: parent.verticalCenter }

            Text {
                objectName: "appsTitle"
                width: parent.width
                text: qsTr("Apps")
                textFormat: Text.PlainText
                font: MaterialType.titleLarge
                color: MaterialTheme.onSurface
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                objectName: "appsDeviceName"
                width: parent.width
                text: pane.deviceApps.name
                textFormat: Text.PlainText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font: MaterialType.bodyMedium
                color: MaterialTheme.onSurfaceVariant
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    // A shut-down device: the commands that need it booted ask to boot it first.
    Rectangle {
        id: shutDownNotice
        objectName: "shutDownNotice"
        anchors { left: parent.left; right: parent.right; top: header.bottom; margins: 16; topMargin: 0 }
        visible: !pane.deviceApps.isBooted
        height: visible ? noticeRow.implicitHeight + 24 : 0
        radius: 12
        color: MaterialTheme.secondaryContainer

        Row {
            id: noticeRow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                      leftMargin: 16; rightMargin: 8 }
            spacing: 8

            Text {
                objectName: "shutDownText"
                width: parent.width - bootButton.width - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("This device is shut down. Launching, terminating and uninstalling an app need it "
                           + "booted: Velkaro offers to boot it first.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: MaterialType.bodyMedium
                color: MaterialTheme.onSecondaryContainer
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            TextButton {
                id: bootButton
                objectName: "appsBootButton"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Boot")
                onClicked: pane.page.pageState.bootSimulator(pane.deviceApps.udid)
            }
        }
    }

    Item {
        id: content
        anchors { left: parent.left; right: parent.right; top: shutDownNotice.bottom; bottom: parent.bottom
                  topMargin: shutDownNotice.visible ? 8 : 0 }

        CircularProgressIndicator {
            objectName: "appsProgress"
            anchors.centerIn: parent
            visible: pane.deviceApps.isReading
        }

        Column {
            objectName: "noAppsPlaceholder"
            anchors.centerIn: parent
            width: parent.width - 64
            spacing: 8
            visible: !pane.deviceApps.isReading && appList.count === 0

            Text {
                objectName: "noAppsText"
                width: parent.width
                text: qsTr("No apps installed on this device.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: MaterialType.bodyLarge
                color: MaterialTheme.onSurface
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                objectName: "noAppsHint"
                width: parent.width
                text: qsTr("Drop an .app folder or an .ipa file here to install it.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: MaterialType.bodyMedium
                color: MaterialTheme.onSurfaceVariant
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        ListView {
            id: appList
            objectName: "appList"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            visible: !pane.deviceApps.isReading
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Apps")
            model: pane.deviceApps.apps
            delegate: AppRow {
                id: appRow
                required property string bundlePath
                required property string dataContainer
                required property list<string> groupIdentifiers
                required property list<string> groupPaths
                width: ListView.view.width
                onLaunchRequested: pane.askAbout(AppVerb.Launch, appRow.bundleIdentifier, appRow.name)
                onFocusMoveRequested: row => appList.focusRowAt(row)
                onMenuRequested: (at, x, y) => {
                    appMenu.app = appRow
                    appMenu.popup(at, x, y)
                }
            }

            // Scrolls the row into view first, so that it exists to take the focus.
            function focusRowAt(row: int) {
                const target = row < 0 || row >= count ? count - 1 : row
                forceLayout()
                positionViewAtIndex(target, ListView.Contain)
                currentIndex = target
                const shown = itemAtIndex(target) as AppRow
                shown?.focusRow()
            }
        }
    }

    // What can be done with an app, for the row that asks.
    Menu {
        id: appMenu
        objectName: "appMenu"

        property AppRow app
        readonly property string bundleIdentifier: app?.bundleIdentifier ?? ""
        readonly property string appName: app?.name ?? ""

        MenuItem {
            objectName: "launchItem"
            text: qsTr("Launch")
            onTriggered: pane.askAbout(AppVerb.Launch, appMenu.bundleIdentifier, appMenu.appName)
        }
        MenuItem {
            objectName: "terminateItem"
            text: qsTr("Terminate")
            // Nothing runs on a shut-down device.
            enabled: pane.deviceApps.isBooted
            onTriggered: pane.askAbout(AppVerb.Terminate, appMenu.bundleIdentifier, appMenu.appName)
        }
        MenuItem {
            objectName: "relaunchItem"
            text: qsTr("Relaunch")
            onTriggered: pane.askAbout(AppVerb.Relaunch, appMenu.bundleIdentifier, appMenu.appName)
        }
        MenuItem {
            objectName: "uninstallItem"
            text: qsTr("Uninstall…")
            onTriggered: pane.askAbout(AppVerb.Uninstall, appMenu.bundleIdentifier, appMenu.appName)
        }
        MenuItem {
            objectName: "openDataFolderItem"
            text: qsTr("Open Data Folder")
            enabled: (appMenu.app?.dataContainer ?? "") !== ""
            onTriggered: pane.deviceApps.openFolder(DeviceApps.DataFolder, appMenu.bundleIdentifier, "")
        }
        MenuItem {
            id: showBundleItem
            objectName: "showBundleItem"
            text: qsTr("Show App Bundle")
            onTriggered: pane.deviceApps.openFolder(DeviceApps.BundleFolder, appMenu.bundleIdentifier, "")
        }
        MenuItem {
            objectName: "copyBundleIdentifierItem"
            text: qsTr("Copy Bundle Identifier")
            onTriggered: pane.page.pageState.copyToClipboard(appMenu.bundleIdentifier)
        }
        MenuItem {
            objectName: "copyBundlePathItem"
            text: qsTr("Copy Path of App Bundle")
            onTriggered: pane.page.pageState.copyToClipboard(appMenu.app?.bundlePath ?? "")
        }
        MenuItem {
            id: copyDataPathItem
            objectName: "copyDataPathItem"
            text: qsTr("Copy Path of Data Folder")
            enabled: (appMenu.app?.dataContainer ?? "") !== ""
            onTriggered: pane.page.pageState.copyToClipboard(appMenu.app?.dataContainer ?? "")
        }
        MenuItem {
            objectName: "clearDataItem"
            text: qsTr("Clear Data…")
            enabled: (appMenu.app?.dataContainer ?? "") !== ""
            onTriggered: pane.page.askAboutClearingData(appMenu.bundleIdentifier, appMenu.appName)
        }

        // One item for each of the app's groups, to open its folder after Show App Bundle and to
        // copy its path after that of the data folder.
        Instantiator {
            model: appMenu.app?.groupIdentifiers ?? []
            delegate: MenuItem {
                required property string modelData
                objectName: "openGroupItem"
                text: qsTr("Open App Group “%1”").arg(modelData)
                onTriggered: pane.deviceApps.openFolder(DeviceApps.GroupFolder, appMenu.bundleIdentifier,
                                                        modelData)
            }
            onObjectAdded: (index, item) => appMenu.insertItem(pane.menuIndexOf(showBundleItem) + 1 + index,
                                                               item as MenuItem)
            // Taken out without destroying it: the Instantiator destroys what it made.
            onObjectRemoved: (index, item) => pane.takeFromMenu(item as MenuItem)
        }
        Instantiator {
            model: appMenu.app?.groupPaths ?? []
            delegate: MenuItem {
                required property int index
                required property string modelData
                objectName: "copyGroupPathItem"
                text: qsTr("Copy Path of App Group “%1”").arg(appMenu.app?.groupIdentifiers[index] ?? "")
                onTriggered: pane.page.pageState.copyToClipboard(modelData)
            }
            onObjectAdded: (index, item) => appMenu.insertItem(pane.menuIndexOf(copyDataPathItem) + 1 + index,
                                                               item as MenuItem)
            // Taken out without destroying it: the Instantiator destroys what it made.
            onObjectRemoved: (index, item) => pane.takeFromMenu(item as MenuItem)
        }
    }

    // The place of the item in the app's menu, or -1.
    function menuIndexOf(item: MenuItem): int {
        for (let i = 0; i < appMenu.count; ++i)
            if (appMenu.itemAt(i) === item)
                return i
        return -1
    }

    function takeFromMenu(item: MenuItem) {
        const place = pane.menuIndexOf(item)
        if (place >= 0)
            appMenu.takeItem(place)
    }

    // An .app folder or an .ipa file dropped anywhere on the view is installed on its device.
    DropArea {
        id: dropArea
        anchors.fill: parent
        onEntered: drag => drag.accepted = drag.hasUrls
        onDropped: drop => {
            if (!drop.hasUrls)
                return
            drop.acceptProposedAction()
            pane.deviceApps.install(pane.deviceApps.udid, drop.urls)
        }
    }

    DropHighlight {
        anchors.fill: parent
        radius: pane.isBesideTheList ? 16 : 0
        visible: dropArea.containsDrag
        text: qsTr("Drop to install on “%1”").arg(pane.deviceApps.deviceName)
    }
}
