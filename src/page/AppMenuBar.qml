// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Dialogs as Dialogs
import Qt.labs.platform as Platform
import Velkaro

// The native menu bar on macOS. About and Quit sit in a menu of their own only here: their roles
// move them into the application menu, and Qt hides a menu that is left empty. Nothing else names
// this type, so that elsewhere neither it nor the modules that it imports are read at start.
Platform.MenuBar {
    id: menuBar

    // Where File's items ask, and whose state View's items work on.
    required property SimulatorListPage page
    readonly property SimulatorListPageState pageState: page.pageState

    Platform.Menu {
        title: qsTr("Velkaro")

        Platform.MenuItem {
            text: qsTr("About Velkaro")
            role: Platform.MenuItem.AboutRole
            onTriggered: about.open()
        }
        Platform.MenuItem {
            text: qsTr("Quit Velkaro")
            role: Platform.MenuItem.QuitRole
            // Qt 6.4's qmllint does not find StandardKey, the enumeration of a value type.
            shortcut: StandardKey.Quit // qmllint disable unqualified
            onTriggered: Qt.quit()
        }
    }

    Platform.Menu {
        title: qsTr("File")

        Platform.MenuItem {
            text: qsTr("New Device…")
            shortcut: "Ctrl+N"
            onTriggered: menuBar.page.askForNewDevice()
        }
        Platform.MenuItem {
            text: qsTr("Delete Unavailable Devices…")
            onTriggered: menuBar.page.askAbout(DeviceVerb.RemoveUnavailable, "", "", false)
        }
    }

    Platform.Menu {
        title: qsTr("View")

        Platform.MenuItem {
            text: qsTr("Refresh")
            // Command-R: Qt spells the Command key Ctrl on macOS.
            shortcut: "Ctrl+R"
            // A key held down repeats; a refresh is one press.
            onTriggered: {
                if (!HeldKey.isRepeating())
                    menuBar.pageState.fetchSimulators()
            }
        }
    }

    // The native alert on macOS.
    Dialogs.MessageDialog {
        id: about
        title: qsTr("About Velkaro")
        text: qsTr("Velkaro %1").arg(Qt.application.version)
        informativeText: qsTr("See and boot iOS simulator devices.")
    }
}
