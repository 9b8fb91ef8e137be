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
        messageBarHost: messages
    }

    MessageBarHost {
        id: messages
        objectName: "messageBarHost"
        anchors.fill: parent
    }

    // Ctrl+R. On macOS the menu bar's View > Refresh owns Command-R instead, so that one press
    // refreshes once.
    Shortcut {
        sequence: "Ctrl+R"
        enabled: !HostPlatform.isMacOS
        onActivated: page.pageState.fetchSimulators()
    }

    // The native menu bar, on macOS only. Loaded by name, so that elsewhere nothing needs the
    // Qt.labs.platform module it is made of. It finds its window itself, through the DeferredPart
    // that it is made a child of.
    DeferredPart {
        objectName: "menuBarPart"
        needed: HostPlatform.isMacOS
        source: "AppMenuBar.qml"
        page: page
    }
}
