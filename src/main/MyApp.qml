import QtQuick
import QtQuick.Controls.Basic

ApplicationWindow {
    width: 480
    height: 800
    visible: true
    title: "Velkaro"

    SimulatorListPage {
        anchors.fill: parent
        title: "Velkaro"
    }
}
