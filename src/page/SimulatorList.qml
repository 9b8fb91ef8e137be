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

    objectName: "simulatorList"
    activeFocusOnTab: !TabStops.reachEveryControl
    Accessible.role: Accessible.List
    Accessible.name: qsTr("Devices")

    model: pageState?.shownSimulators ?? null
    clip: true
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    delegate: SimulatorCard {
        width: ListView.view.width
        onFavoriteToggled: row => list.pageState.toggleFavorite(row)
        onBootRequested: udid => list.pageState.bootSimulator(udid)
        onFocusMoveRequested: row => list.focusCardAt(row)
        onCopyRequested: text => list.pageState.copyToClipboard(text)
        onShutdownRequested: udid => list.pageState.shutdownSimulator(udid)
        onFocusTaken: row => list.currentIndex = row
        onFocusLeaveRequested: {
            const before = list.nextItemInFocusChain(false)
            if (before && before !== list)
                before.forceActiveFocus(Qt.BacktabFocusReason)
        }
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
