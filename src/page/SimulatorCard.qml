// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// One device on the page: its name, identifier and state, the favourite heart and Boot, and while a
// boot of the device runs, a small progress indicator at Boot.
// It keeps nothing of its own; everything comes from the device's row of the list.
// Device texts come from outside and may hold anything, markup characters and runs of blanks
// included: every one of them is a plain-text item of its own, so nothing is read as markup and
// nothing needs escaping.
Item {
    id: card

    required property int index
    required property string udid
    required property string name
    required property string state
    required property bool isFavorite
    required property bool isBooted
    required property bool isBooting

    signal favoriteToggled(int row)
    signal bootRequested(string udid)

    implicitHeight: frame.implicitHeight + 16

    Card {
        id: frame
        objectName: "cardFrame"
        anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 8; bottomMargin: 8 }

        ListEntry {
            objectName: "entry"
            anchors.fill: parent
            title: card.name
            Accessible.name: card.name
            Accessible.description: "UUID: " + card.udid + ", State: " + card.state
                                    + (card.isBooting ? ", " + qsTr("Booting…") : "")

            supporting: [
                SupportingText {
                    objectName: "udidText"
                    width: parent.width
                    text: "UUID: " + card.udid
                    color: MaterialPalette.black54
                },
                Row {
                    width: parent.width

                    SupportingText {
                        id: stateLabel
                        objectName: "stateLabel"
                        text: "State: "
                        color: MaterialPalette.black54
                    }

                    SupportingText {
                        objectName: "stateText"
                        width: parent.width - stateLabel.width
                        text: card.state
                        color: card.isBooted ? MaterialPalette.green500 : MaterialPalette.red500
                    }
                }
            ]

            IconButton {
                objectName: "favoriteButton"
                checkable: true
                checked: card.isFavorite
                glyph: MaterialIcons.favoriteBorder
                checkedGlyph: MaterialIcons.favorite
                iconColor: card.isFavorite ? MaterialPalette.red500 : MaterialTheme.onSurfaceVariant
                Accessible.name: qsTr("Favourite")
                // The mark lives in the page state; the button only asks for the change.
                onClicked: {
                    checked = Qt.binding(() => card.isFavorite)
                    card.favoriteToggled(card.index)
                }
            }

            // While a boot runs, a small indicator turns just under Boot, in the card's free corner:
            // beside the button rather than before it, so that no text of the card moves or wraps
            // anew when a boot starts or ends. Boot stays pressable: a second press is a second boot.
            Item {
                implicitWidth: bootButton.implicitWidth
                implicitHeight: bootButton.implicitHeight

                ElevatedButton {
                    id: bootButton
                    objectName: "bootButton"
                    anchors.fill: parent
                    text: qsTr("Boot")
                    onClicked: card.bootRequested(card.udid)
                }

                CircularProgressIndicator {
                    objectName: "bootProgress"
                    anchors { top: bootButton.bottom; topMargin: 4; horizontalCenter: bootButton.horizontalCenter }
                    width: 20
                    height: 20
                    visible: card.isBooting
                    Accessible.name: qsTr("Booting…")
                }
            }
        }
    }
}
