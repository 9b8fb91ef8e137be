// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

Rectangle {
    width: 400
    height: 64
    color: MaterialTheme.surface

    TopAppBar {
        objectName: "subject"
        anchors.fill: parent
        title: "Velkaro"
        color: MaterialTheme.inversePrimary

        IconButton {
            glyph: MaterialIcons.refresh
            Accessible.name: "Refresh"
        }
    }
}
