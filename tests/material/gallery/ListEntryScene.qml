// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

Rectangle {
    width: 480
    height: subject.height
    color: MaterialTheme.surface

    ListEntry {
        id: subject
        objectName: "subject"
        width: parent.width
        title: "iPad Air 11-inch (M2) with a name long enough to wrap"
        supporting: [
            SupportingText {
                width: parent.width
                text: "UUID: 5F2E3C0A-21B4-4B7C-9C55-2E8A7D1B9F10"
            },
            SupportingText {
                width: parent.width
                text: "Booted"
                color: MaterialPalette.green500
            }
        ]

        IconButton {
            checkable: true
            glyph: MaterialIcons.favoriteBorder
            checkedGlyph: MaterialIcons.favorite
        }
        ElevatedButton {
            text: "Boot"
        }
    }
}
