// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// Each state side by side: plain, checked (primary), checked in the page's red, hovered-looking
// (focused), disabled.
Rectangle {
    width: 5 * 56 + 8
    height: 64
    color: MaterialTheme.surface

    Row {
        anchors.centerIn: parent
        spacing: 8

        IconButton {
            glyph: MaterialIcons.refresh
        }
        IconButton {
            checkable: true
            checked: true
            glyph: MaterialIcons.favoriteBorder
            checkedGlyph: MaterialIcons.favorite
        }
        IconButton {
            checkable: true
            checked: true
            glyph: MaterialIcons.favoriteBorder
            checkedGlyph: MaterialIcons.favorite
            iconColor: MaterialPalette.red500
        }
        IconButton {
            objectName: "focused"
            glyph: MaterialIcons.favoriteBorder
        }
        IconButton {
            enabled: false
            glyph: MaterialIcons.refresh
        }
    }
}
