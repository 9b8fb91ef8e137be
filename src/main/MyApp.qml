pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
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

    // Ctrl+R here, Cmd+R on macOS: Qt maps Ctrl to Command there.
    Shortcut {
        sequence: "Ctrl+R"
        onActivated: page.pageState.fetchSimulators()
    }
}
