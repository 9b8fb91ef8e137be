// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro
import Velkaro.Material

// One device on the page: its name, identifier and state, the favourite heart and Boot, and while a
// boot or another command of the user's runs on the device, a small progress indicator at Boot. A
// secondary click (a Control-click on a Mac, which Qt delivers as one), Shift+F10 or the Menu key
// asks for the card's menu, which the list keeps for all its cards.
// It keeps nothing of its own; everything comes from the device's row of the list.
// From the keyboard the card itself takes focus, with Material's focus ring around it: Up and Down,
// Home and End ask the list to move the focus, Return boots, F flips the heart and Copy copies the
// identifier, A opens the device's apps. The keys reach it from its buttons too, which keep Space and
// Return for themselves. An .app folder or an .ipa file dropped on the card is installed on its
// device.
// Device texts come from outside and may hold anything, markup characters and runs of blanks
// included: every one of them is a plain-text item of its own, so nothing is read as markup and
// nothing needs escaping.
Item {
    id: card

    required property int index
    required property string udid
    required property string name
    required property string deviceName
    required property string state
    required property bool isFavorite
    required property bool isBooted
    required property bool isBooting
    // A DeviceVerb, or -1 while no command other than a boot runs on the device.
    required property int runningCommand
    property bool isPooled: false
    // A NUL in a name would end it early for a screen reader, whose bridges pass C strings, and
    // shows as nothing: the name shows and reads with the visible symbol for NUL in its place.
    readonly property string shownName: card.name.replace(/\u0000/g, "\u2400")

    // What runs on the device, as a screen reader says it; empty while nothing does.
    readonly property string runningText: {
        if (card.isBooting)
            return qsTr("Booting…")
        switch (card.runningCommand) {
        case DeviceVerb.ShutDown:
            return qsTr("Shutting down…")
        case DeviceVerb.Rename:
            return qsTr("Renaming…")
        case DeviceVerb.Duplicate:
            return qsTr("Duplicating…")
        case DeviceVerb.Erase:
            return qsTr("Erasing…")
        case DeviceVerb.Remove:
            return qsTr("Deleting…")
        }
        return ""
    }

    signal favoriteToggled(string udid)
    signal bootRequested(string udid)
    // row: the row to move the focus to; -1 for the last.
    signal focusMoveRequested(int row)
    signal copyRequested(string text)
    // The card's menu, with its top left corner at this point of the card: the list keeps one menu
    // for all its cards.
    signal menuRequested(real x, real y)
    signal appsRequested(string udid)
    // Files dropped on the card, to install on its device: a list of URLs (Qt 6.4's signals take no
    // typed lists).
    signal appsDropped(string udid, var urls)
    signal focusTaken(int row)
    // Shift+Tab where the list is the one stop for all its cards: the focus goes to the stop before it.
    signal focusLeaveRequested()

    function focusCard() {
        entry.forceActiveFocus(Qt.OtherFocusReason)
    }

    function handleKey(event: KeyEvent) {
        // Qt 6.4's qmllint does not find StandardKey, the enumeration of a value type.
        if (event.matches(StandardKey.Copy)) // qmllint disable unqualified
            card.copyRequested(card.udid)
        else if (event.key === Qt.Key_Backtab && !card.ListView.view.activeFocusOnTab)
            card.focusLeaveRequested()
        else if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return
        else if (event.key === Qt.Key_Up)
            card.focusMoveRequested(Math.max(0, card.index - 1))
        else if (event.key === Qt.Key_Down)
            card.focusMoveRequested(card.index + 1)
        else if (event.key === Qt.Key_Home)
            card.focusMoveRequested(0)
        else if (event.key === Qt.Key_End)
            card.focusMoveRequested(-1)
        else if (event.isAutoRepeat && [Qt.Key_Return, Qt.Key_Enter, Qt.Key_F, Qt.Key_A].includes(event.key))
            // A key held down repeats; a boot or a flip of the heart is one press.
            event.accepted = true
        else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
            card.bootRequested(card.udid)
        else if (event.key === Qt.Key_F)
            card.favoriteToggled(card.udid)
        else if (event.key === Qt.Key_A)
            card.appsRequested(card.udid)
        else
            return
        event.accepted = true
    }

    implicitHeight: frame.implicitHeight + 16
    // A card that waits in the list's pool to be reused is only culled: not drawn, but still visible
    // to a screen reader, which would read a device that is not there at the place where it was.
    visible: !isPooled
    ListView.onPooled: isPooled = true
    ListView.onReused: isPooled = false

    // The list gives the focus to its current card when it takes the focus itself (Tab, where the
    // list is the one stop for its cards); the card's entry takes it on.
    onActiveFocusChanged: {
        if (activeFocus)
            card.focusCard()
    }

    // Material's focus ring: 3 px of secondary, 2 px outside the card.
    Rectangle {
        objectName: "focusRing"
        anchors { fill: frame; margins: -5 }
        radius: 12 + 5
        color: "transparent"
        border.width: 3
        border.color: MaterialTheme.secondary
        visible: entry.activeFocus
    }

    // From the focused card or any of its controls, which leave the key to it. Mac keyboards have no
    // Menu key; Shift+F10 is the other usual key for a context menu.
    Keys.onPressed: event => {
        const shiftOnly = (event.modifiers & ~Qt.KeypadModifier) === Qt.ShiftModifier
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && shiftOnly)) {
            event.accepted = true
            card.menuRequested(frame.x + 16, frame.y + 16)
        }
    }

    DropArea {
        id: dropArea
        anchors.fill: frame
        onEntered: drag => drag.accepted = drag.hasUrls
        onDropped: drop => {
            if (!drop.hasUrls)
                return
            drop.acceptProposedAction()
            card.appsDropped(card.udid, drop.urls)
        }
    }

    Card {
        id: frame
        objectName: "cardFrame"
        anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 8; bottomMargin: 8 }

        // Inside the card's surface, which would take the click before the card's own handlers.
        // A right click anywhere on the card, its controls included, since they leave it alone.
        TapHandler {
            id: rightClick
            acceptedButtons: Qt.RightButton
            onTapped: eventPoint => {
                const at = rightClick.target.mapToItem(card, eventPoint.position)
                card.menuRequested(at.x, at.y)
            }
        }

        ListEntry {
            id: entry
            objectName: "entry"
            anchors.fill: parent
            activeFocusOnTab: true
            Accessible.focusable: true
            Keys.onPressed: event => card.handleKey(event)
            // The list hands the keyboard back to the card that had it last.
            onActiveFocusChanged: {
                if (activeFocus)
                    card.focusTaken(card.index)
            }
            title: card.shownName
            Accessible.name: card.shownName
            Accessible.description: "UUID: " + card.udid + ", State: " + card.state
                                    + (card.runningText !== "" ? ", " + card.runningText : "")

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
                    card.favoriteToggled(card.udid)
                }
            }

            // While a boot or another command runs, a small indicator turns just under Boot, in the
            // card's free corner: beside the button rather than before it, so that no text of the card
            // moves or wraps anew when a command starts or ends. Boot stays pressable: a second press
            // is a second boot.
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

                // Made while a command runs only: a card's first frame has no use for it.
                DeferredPart {
                    x: bootButton.x + (bootButton.width - width) / 2
                    y: bootButton.y + bootButton.height + 4
                    width: 20
                    height: 20
                    needed: card.runningText !== ""

                    CircularProgressIndicator {
                        objectName: card.isBooting ? "bootProgress" : "commandProgress"
                        Accessible.name: card.runningText
                    }
                }
            }
        }
    }

    DropHighlight {
        anchors.fill: frame
        visible: dropArea.containsDrag
    }
}
