// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro
import Velkaro.Material

// The listed body: a card for each device that the page state shows. A file of its own so that the
// page reads the cards' components when the first listing arrives rather than before its first
// frame.
// Where the system's keyboard setting lets Tab reach only text fields and lists (macOS unless its
// Keyboard navigation is on), the list itself is the stop and hands the focus to its current card;
// everything on a card is then reached by the card's keys. Elsewhere every card and button is a stop
// of its own, and the list is none, so that Shift+Tab from its first card leaves it.
ListView {
    id: list

    required property SimulatorListPage page
    readonly property SimulatorListPageState pageState: page.pageState

    objectName: "simulatorList"
    activeFocusOnTab: !TabStops.reachEveryControl
    Accessible.role: Accessible.List
    Accessible.name: qsTr("Devices")

    model: pageState.shownSimulators
    clip: true
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    delegate: SimulatorCard {
        id: shownCard
        width: ListView.view.width
        onFavoriteToggled: udid => list.pageState.toggleFavorite(udid)
        onBootRequested: udid => list.pageState.bootSimulator(udid)
        onFocusMoveRequested: row => list.focusCardAt(row)
        onCopyRequested: text => list.pageState.copyToClipboard(text)
        onMenuRequested: (x, y) => {
            cardMenu.card = shownCard
            cardMenu.popup(shownCard, x, y)
        }
        onFocusTaken: row => list.currentIndex = row
        onFocusLeaveRequested: {
            const before = list.nextItemInFocusChain(false)
            if (before && before !== list)
                before.forceActiveFocus(Qt.BacktabFocusReason)
        }
    }

    // One menu serves every card, opened for the card that asks: copy the device's identifier or
    // name, shut a booted device down, and the commands of its life, which the page asks about first.
    Menu {
        id: cardMenu
        objectName: "cardMenu"

        property SimulatorCard card

        MenuItem {
            objectName: "copyIdentifierItem"
            text: qsTr("Copy Identifier")
            onTriggered: list.pageState.copyToClipboard(cardMenu.card.udid)
        }

        MenuItem {
            objectName: "copyNameItem"
            text: qsTr("Copy Name")
            onTriggered: list.pageState.copyToClipboard(cardMenu.card.deviceName)
        }

        // Only a booted device can be shut down. The item is always there and shows for a booted
        // device only: one put in later went last in a screen reader's order of the items.
        MenuItem {
            readonly property bool applies: cardMenu.card?.isBooted ?? false

            objectName: "shutDownItem"
            text: qsTr("Shut Down")
            visible: applies
            enabled: applies
            height: applies ? implicitHeight : 0
            onTriggered: list.pageState.run(DeviceVerb.ShutDown, cardMenu.card.udid)
        }

        MenuItem {
            objectName: "renameItem"
            text: qsTr("Rename…")
            onTriggered: list.askAboutMenuCard(DeviceVerb.Rename)
        }

        MenuItem {
            objectName: "duplicateItem"
            text: qsTr("Duplicate…")
            onTriggered: list.askAboutMenuCard(DeviceVerb.Duplicate)
        }

        MenuItem {
            objectName: "eraseItem"
            text: qsTr("Erase…")
            onTriggered: list.askAboutMenuCard(DeviceVerb.Erase)
        }

        MenuItem {
            objectName: "deleteItem"
            text: qsTr("Delete…")
            onTriggered: list.askAboutMenuCard(DeviceVerb.Remove)
        }
    }

    function askAboutMenuCard(verb: int) {
        const card = cardMenu.card
        list.page.askAbout(verb, card.udid, card.deviceName, card.isBooted)
    }

    // A device that the user made is shown and focused as soon as the list holds it.
    Connections {
        target: list.pageState
        function onSimulatorCreated(udid: string) {
            list.focusDevice(udid)
        }
    }

    // The filter between the list and the devices passes a moved row on as a change of the whole
    // layout, on which the view builds every card anew and the focus would land on whichever device
    // now has the focused card's row. The focus goes back to the device's own card, at its place.
    property string focusedUdid: ""
    property real focusedCardOffset: 0

    Connections {
        target: list.model
        function onLayoutAboutToBeChanged() {
            const card = list.currentItem as SimulatorCard
            list.focusedUdid = list.activeFocus && card ? card.udid : ""
            list.focusedCardOffset = card ? card.y - list.contentY : 0
        }
        function onLayoutChanged() {
            if (list.focusedUdid === "")
                return
            const row = list.pageState.shownSimulators.rowOf(list.focusedUdid)
            list.focusedUdid = ""
            if (row < 0)
                return
            list.currentIndex = row
            list.forceLayout()
            const card = list.itemAtIndex(row) as SimulatorCard
            if (!card)
                return
            list.contentY = card.y - list.focusedCardOffset
            card.focusCard()
        }
    }

    // A card can grow after the view has placed it, once its texts are laid out: a long name that
    // wraps onto a second line made the last card run under the window's edge after End. The
    // focused card stays wholly in view.
    Connections {
        target: list.currentItem
        function onHeightChanged() {
            const card = list.currentItem
            const top = list.contentY
            if (!list.activeFocus || card.y < top || card.y + card.height <= top + list.height)
                return
            // The view takes in the new height first: until then its end is where the card ended.
            list.forceLayout()
            list.positionViewAtIndex(list.currentIndex, ListView.Contain)
        }
    }

    // Nothing where the filter hides the device.
    function focusDevice(udid: string) {
        const row = pageState.shownSimulators.rowOf(udid)
        if (row >= 0)
            focusCardAt(row)
    }

    // Scrolls the card into view first, so that it exists to take the focus. Cards far away are placed
    // by estimated heights; once they are laid out, a second pass puts the card wholly in view.
    function focusCardAt(row: int) {
        const target = row < 0 || row >= count ? count - 1 : row
        positionViewAtIndex(target, ListView.Contain)
        forceLayout()
        positionViewAtIndex(target, ListView.Contain)
        currentIndex = target
        const card = itemAtIndex(target) as SimulatorCard
        card?.focusCard()
    }
}
