// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

Rectangle {
    width: 80
    height: 80
    color: MaterialTheme.surface

    CircularProgressIndicator {
        objectName: "subject"
        anchors.centerIn: parent
    }
}
