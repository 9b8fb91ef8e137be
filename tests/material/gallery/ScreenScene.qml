// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// The app's screen as the page builds it, to judge the components together.
Rectangle {
    width: 480
    height: 560
    color: MaterialTheme.surface

    TopAppBar {
        id: bar
        width: parent.width
        title: "Velkaro"
        color: MaterialTheme.inversePrimary

        IconButton {
            glyph: MaterialIcons.refresh
            Accessible.name: "Refresh"
        }
    }

    Column {
        anchors.top: bar.bottom
        anchors.topMargin: 8
        width: parent.width
        spacing: 16

        Repeater {
            model: ["iPhone 15 Pro", "iPad Air 11-inch (M2)", "Apple Watch Series 9 (45mm)"]

            Card {
                id: card
                required property string modelData
                required property int index
                x: 16
                width: parent.width - 32

                ListEntry {
                    title: card.modelData
                    supporting: [
                        SupportingText {
                            width: parent.width
                            text: "iOS 17.5"
                            color: MaterialTheme.primary
                        },
                        SupportingText {
                            width: parent.width
                            text: card.index === 1 ? "Booted" : "Shutdown"
                        }
                    ]

                    IconButton {
                        checkable: true
                        checked: card.index === 0
                        glyph: MaterialIcons.favoriteBorder
                        checkedGlyph: MaterialIcons.favorite
                        iconColor: checked ? MaterialPalette.red500 : MaterialTheme.onSurfaceVariant
                    }
                    ElevatedButton {
                        text: "Boot"
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: 64

            CircularProgressIndicator {
                anchors.centerIn: parent
            }
        }
    }

    MessageBarHost {
        anchors.fill: parent
        Component.onCompleted: show("Booted iPhone 15 Pro")
    }
}
