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
        onAppsRequested: udid => list.page.openApps(udid)
        onAppsDropped: (udid, urls) => list.pageState.deviceApps.install(udid, urls)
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
    // name, shut a booted device down, the commands of its life, which the page asks about first, and
    // the device's apps.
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

        MenuItem {
            objectName: "appsItem"
            text: qsTr("Apps…")
            onTriggered: list.page.openApps(cardMenu.card.udid)
        }
    }

    function askAboutMenuCard(verb: int) {
        const card = cardMenu.card
        list.page.askAbout(verb, card.udid, card.deviceName, card.isBooted)
    }

    // Closing a device's apps view gives the focus back to its card.
    Connections {
        target: list.page
        function onAppsClosed(udid: string) {
            list.focusDevice(udid)
        }
    }

    // A device that the user made is shown and focused as soon as the list holds it.
    Connections {
        target: list.pageState
        function onSimulatorCreated(udid: string) {
            list.focusDevice(udid)
        }
    }

    // The list keeps the user's place whenever it is shown anew: a listing that the user waits for
    // hides it behind the page's progress indicator and then hands it a whole new list, and the filter
    // between the list and the devices passes a moved row on as a change of the whole layout. On
    // either the view builds every card anew, at the top, and the focus would be lost or land on
    // whichever device now has the focused card's row. The device that the user was on comes back at
    // its place on the screen instead, with the focus if the list had it; where that device has
    // gone, the card nearest its row does. The place is the focused card's, or else the top card's.
    property string _placeUdid: ""
    property int _placeRow: -1
    property real _placeOffset: 0
    property bool _placeHadFocus: false
    // The device whose card has the focus while the list shows, or empty: a newer Qt may take the
    // focus from the list as it hides, before the list hears that it does.
    property string _focusedUdid: ""

    onVisibleChanged: visible ? restorePlace() : keepPlace()

    // The cards that the view has just made lay their texts out over the next frames, which grows
    // them, and those above the device push it down: the device stays pinned at its place until the
    // user moves the view or the focus, or its card goes back to the view's pool.
    property SimulatorCard _pinnedCard: null

    onMovementStarted: _pinnedCard = null

    Connections {
        target: list._pinnedCard
        function onYChanged() {
            list.contentY = list._pinnedCard.y - list._placeOffset
        }
        function onIsPooledChanged() {
            list._pinnedCard = null
        }
    }

    Connections {
        target: list.Window.window
        function onActiveFocusItemChanged() {
            if (list.visible)
                list._focusedUdid = list.focusedCard()?.udid ?? ""
        }
    }

    Connections {
        target: list.model
        enabled: list.visible
        function onLayoutAboutToBeChanged() {
            list.keepPlace()
        }
        function onLayoutChanged() {
            list.restorePlace()
        }
        function onModelAboutToBeReset() {
            list.keepPlace()
        }
        function onModelReset() {
            list.restorePlace()
        }
    }

    // The card that holds the focus, or null.
    function focusedCard(): SimulatorCard {
        let item = list.activeFocus ? list.Window.activeFocusItem : null
        while (item && item.parent !== list.contentItem)
            item = item.parent
        return item as SimulatorCard
    }

    function keepPlace() {
        _pinnedCard = null
        const focused = focusedCard() ?? (list.visible ? null : cardOf(_focusedUdid))
        const card = focused ?? list.itemAt(list.width / 2, list.contentY) as SimulatorCard
        _placeUdid = card ? card.udid : ""
        _placeRow = card ? card.index : -1
        _placeOffset = card ? card.y - list.contentY : 0
        _placeHadFocus = focused !== null
        // Hidden, the list would still take the keys: Return would boot a device that nobody sees.
        if (_placeHadFocus && !list.visible)
            list.focus = false
    }

    function restorePlace() {
        if (_placeRow < 0)
            return
        const found = pageState.shownSimulators.rowOf(_placeUdid)
        const row = found >= 0 ? found : Math.min(_placeRow, count - 1)
        _placeRow = -1
        if (row < 0)
            return
        currentIndex = row
        positionViewAtIndex(row, ListView.Beginning)
        forceLayout()
        const card = itemAtIndex(row) as SimulatorCard
        if (!card)
            return
        _pinnedCard = card
        contentY = card.y - _placeOffset
        // Unless the user has put the focus elsewhere meanwhile.
        if (_placeHadFocus && focusIsAboveTheList())
            card.focusCard()
    }

    function cardOf(udid: string): SimulatorCard {
        return udid === "" ? null : itemAtIndex(pageState.shownSimulators.rowOf(udid)) as SimulatorCard
    }

    // Where the focus goes when the list lets it go: to the focus scope that holds the list, or
    // nowhere.
    function focusIsAboveTheList(): bool {
        const focused = list.Window.activeFocusItem
        if (!focused || list.activeFocus)
            return true
        for (let item = list.parent; item; item = item.parent)
            if (item === focused)
                return true
        return false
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
        _pinnedCard = null
        const target = row < 0 || row >= count ? count - 1 : row
        positionViewAtIndex(target, ListView.Contain)
        forceLayout()
        positionViewAtIndex(target, ListView.Contain)
        currentIndex = target
        const card = itemAtIndex(target) as SimulatorCard
        card?.focusCard()
    }
}
