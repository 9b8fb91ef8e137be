pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// One device on the page: its name, identifier and state, the favourite heart and Boot.
// It keeps nothing of its own; everything comes from the device's row of the list.
Item {
    id: card

    required property int index
    required property string udid
    required property string name
    required property string state
    required property bool isFavorite
    required property bool isBooted

    signal favoriteToggled(int row)
    signal bootRequested(string udid)

    // Device texts come from outside: escape them before they go into styled text.
    function escaped(text: string): string {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    implicitHeight: frame.implicitHeight + 16

    Card {
        id: frame
        anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 8; bottomMargin: 8 }

        ListEntry {
            objectName: "entry"
            anchors.fill: parent
            title: card.name
            subtitleTextFormat: Text.StyledText
            // A narrow window wraps the identifier; the state must still show below it.
            subtitleMaximumLineCount: 4
            subtitle: "<font color=\"#8a000000\">UUID: " + card.escaped(card.udid) + "<br>State: </font>"
                      + "<font color=\"" + (card.isBooted ? "#4CAF50" : "#F44336") + "\">"
                      + card.escaped(card.state) + "</font>"
            Accessible.name: card.name
            Accessible.description: "UUID: " + card.udid + ", State: " + card.state

            IconButton {
                objectName: "favoriteButton"
                checkable: true
                checked: card.isFavorite
                glyph: MaterialIcons.favoriteBorder
                checkedGlyph: MaterialIcons.favorite
                iconColor: card.isFavorite ? "#F44336" : MaterialTheme.onSurfaceVariant
                Accessible.name: qsTr("Favourite")
                // The mark lives in the page state; the button only asks for the change.
                onClicked: {
                    checked = Qt.binding(() => card.isFavorite)
                    card.favoriteToggled(card.index)
                }
            }

            ElevatedButton {
                objectName: "bootButton"
                text: qsTr("Boot")
                onClicked: card.bootRequested(card.udid)
            }
        }
    }
}
