// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro
import Velkaro.Material

// The filter's search bar: what the user types filters the list as they type, and closing it closes
// the filter. A file of its own, which the page's DeferredPart loads by name when the filter first
// opens, so that the first frame does not read the search bar's type.
SearchBar {
    id: bar

    required property SimulatorListPage page
    readonly property SimulatorListPageState pageState: page.pageState

    objectName: "searchBar"
    placeholderText: qsTr("Search devices")
    text: bar.pageState.filterText
    onTextEdited: bar.pageState.filterText = text
    onCloseRequested: bar.pageState.closeFilter()
    // The page focuses a bar that exists when the filter opens; the one built by an opening, itself.
    Component.onCompleted: forceActiveFocus()
}
