// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

Rectangle {
    width: 480
    height: 120
    color: MaterialTheme.surface

    Card {
        objectName: "subject"
        x: 16
        y: 8
        width: parent.width - 32

        ListEntry {
            title: "iPhone 15 Pro"
            supporting: SupportingText {
                width: parent.width
                text: "iOS 17.5 · Shutdown"
            }
        }
    }
}
