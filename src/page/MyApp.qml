// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velkaro
import Velkaro.Material

// The root: the window, its one page and the message bar host at the bottom.
ApplicationWindow {
    id: window

    width: 560
    height: 800
    minimumWidth: 360
    minimumHeight: 400
    visible: true
    title: "Velkaro"
    color: MaterialTheme.surface

    SimulatorListPage {
        id: page
        anchors.fill: parent
        title: "Velkaro"
    }

    MessageBarHost {
        objectName: "messageBarHost"
        anchors.fill: parent
        messageSource: page.pageState
    }

    // Ctrl+R. On macOS the menu bar's View > Refresh owns Command-R instead, so that one press
    // refreshes once. A key held down repeats; a refresh is one press.
    Shortcut {
        sequence: "Ctrl+R"
        autoRepeat: false
        enabled: !HostPlatform.isMacOS
        onActivated: page.pageState.fetchSimulators()
    }

    // The native menu bar, on macOS only. Loaded by name, so that elsewhere nothing needs the
    // Qt.labs.platform module it is made of; it takes the page as its required property, so a load
    // that lacks it fails. It finds its window itself, through the Loader that it is made a child
    // of. A Loader rather than a DeferredPart: made by a DeferredPart, the menu bars of roots loaded
    // one after another in one process left their Command-key shortcuts unanswered.
    Loader {
        id: menuBar
        objectName: "menuBarLoader"
        Component.onCompleted: {
            if (HostPlatform.isMacOS)
                menuBar.setSource("AppMenuBar.qml", { page: page })
        }
    }
}
