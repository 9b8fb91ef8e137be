// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro

// The listed body: a card for each device that the page state shows. A file of its own so that the
// page reads the cards' components when the first listing arrives rather than before its first
// frame.
ListView {
    id: list

    property SimulatorListPageState pageState

    objectName: "simulatorList"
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
