// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

Rectangle {
    width: 320
    height: 72
    color: MaterialTheme.surface

    Row {
        anchors.centerIn: parent
        spacing: 16

        ElevatedButton {
            objectName: "subject"
            text: "Boot"
        }
        ElevatedButton {
            objectName: "focused"
            text: "Retry"
        }
        ElevatedButton {
            text: "Retry"
            enabled: false
        }
    }
}
