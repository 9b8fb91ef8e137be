// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro

// The listed body: a card for each device that the page state shows. A file of its own so that the
// page reads the cards' components when the first listing arrives rather than before its first
// frame.
// Where the system's keyboard setting lets Tab reach only text fields and lists (macOS unless its
// Keyboard navigation is on), the list itself is the stop and hands the focus to its current card;
// everything on a card is then reached by the card's keys. Elsewhere every card and button is a stop
// of its own, and the list is none, so that Shift+Tab from its first card leaves it.
ListView {
    id: list

    property SimulatorListPageState pageState

    // The user asked to rename, duplicate, erase or delete the device of a card.
    signal lifeActionRequested(string action, string udid, string name, bool isBooted)

    objectName: "simulatorList"
    activeFocusOnTab: !TabStops.reachEveryControl
    Accessible.role: Accessible.List
    Accessible.name: qsTr("Devices")

    model: pageState?.shownSimulators ?? null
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
        onShutdownRequested: udid => list.pageState.shutdownSimulator(udid)
        onLifeActionRequested: action => list.lifeActionRequested(action, shownCard.udid, shownCard.name,
                                                                  shownCard.isBooted)
        onFocusTaken: row => list.currentIndex = row
        onFocusLeaveRequested: {
            const before = list.nextItemInFocusChain(false)
            if (before && before !== list)
                before.forceActiveFocus(Qt.BacktabFocusReason)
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
