// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

Rectangle {
    width: 480
    height: 120
    color: MaterialTheme.surface

    MessageBarHost {
        objectName: "subject"
        anchors.fill: parent
        Component.onCompleted: show("Booted iPhone 15 Pro")
    }
}
