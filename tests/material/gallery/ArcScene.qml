// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

Rectangle {
    width: 120
    height: 120
    color: MaterialTheme.surface

    ArcStroke {
        objectName: "subject"
        anchors.centerIn: parent
        width: 100
        height: 100
        strokeWidth: 10
        color: MaterialTheme.primary
    }
}
