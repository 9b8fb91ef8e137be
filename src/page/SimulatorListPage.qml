// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro
import Velkaro.Material

// The one page: a top bar with the title, search and refresh, the search bar while the filter is
// open, and a body chosen by the page state.
Item {
    id: page

    property string title
    readonly property SimulatorListPageState pageState: listState
    // Material's expanded width: from here on the apps view goes beside the device list rather than
    // in its place.
    readonly property bool appsBesideTheList: page.width >= 840

    SimulatorListPageState {
        id: listState
    }

    TopAppBar {
        id: topBar
        objectName: "topBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: page.title
        color: MaterialTheme.inversePrimary

        IconButton {
            objectName: "newDeviceButton"
            glyph: MaterialIcons.add
            Accessible.name: qsTr("New Device")
            onClicked: page.askForNewDevice()
        }

        IconButton {
            objectName: "searchButton"
            glyph: MaterialIcons.search
            Accessible.name: qsTr("Search")
            onClicked: listState.openFilter()
        }

        IconButton {
            objectName: "refreshButton"
            glyph: MaterialIcons.refresh
            Accessible.name: qsTr("Refresh")
            onClicked: listState.fetchSimulators()
        }

        IconButton {
            id: moreButton
            objectName: "moreButton"
            glyph: MaterialIcons.moreVert
            Accessible.name: qsTr("More")
            onClicked: {
                page.loadDialogs()
                page.moreMenuAsked(moreButton)
            }
        }
    }

    // What the page asks the user, answered by PageDialogs.qml. That file is loaded by name when
    // first asked for, and nothing here names its type, since a named type is read with all of its
    // own before the first frame: the requests go to it as the page's signals.
    // verb: a DeviceVerb; udid and deviceName are empty for one that works on no device.
    signal commandAsked(int verb, string udid, string deviceName, bool isBooted)
    signal newDeviceAsked()
    signal moreMenuAsked(Item button)
    // verb: an AppVerb, for an app of the apps view's device.
    signal appCommandAsked(int verb, string bundleIdentifier, string appName)
    signal appDataClearAsked(string bundleIdentifier, string appName)
    // The apps view of this device has closed: its card takes the focus.
    signal appsClosed(string udid)

    function loadDialogs() {
        dialogsPart.needed = true
    }

    // Asks before the verb's command: a rename, a duplicate, an erase, a removal, or the removal of
    // the unavailable devices.
    function askAbout(verb: int, udid: string, deviceName: string, isBooted: bool) {
        page.loadDialogs()
        page.commandAsked(verb, udid, deviceName, isBooted)
    }

    // Asks before an app's command that loses something or needs the device booted first.
    function askAboutApp(verb: int, bundleIdentifier: string, appName: string) {
        page.loadDialogs()
        page.appCommandAsked(verb, bundleIdentifier, appName)
    }

    function askAboutClearingData(bundleIdentifier: string, appName: string) {
        page.loadDialogs()
        page.appDataClearAsked(bundleIdentifier, appName)
    }

    // Opens the apps view of this device, which takes the focus (DeviceAppsPane.qml).
    function openApps(udid: string) {
        listState.deviceApps.open(udid)
    }

    // Closes the apps view; the focus goes back to the device's card.
    function closeApps() {
        const udid = listState.deviceApps.udid
        listState.deviceApps.close()
        page.appsClosed(udid)
    }

    function askForNewDevice() {
        page.loadDialogs()
        page.newDeviceAsked()
    }

    // The search bar is built when the filter first opens, since the first frame has no use for it,
    // and kept from then on, hidden with the strip while the filter is closed.
    Item {
        id: searchStrip

        readonly property Item searchBar: searchBarPart.item

        anchors { left: parent.left; right: parent.right; top: topBar.bottom }
        height: listState.isFilterOpen && searchBar ? searchBar.implicitHeight + 16 : 0
        visible: listState.isFilterOpen

        DeferredPart {
            id: searchBarPart
            anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 8; bottomMargin: 8 }
            needed: listState.isFilterOpen
            keptOnceMade: true
            source: "FilterSearchBar.qml"
            page: page
        }

        // Opening the filter puts the cursor in it, from the keyboard or the search button alike.
        Connections {
            target: listState
            function onIsFilterOpenChanged() {
                if (listState.isFilterOpen)
                    searchStrip.searchBar?.forceActiveFocus()
            }
        }
    }

    // Command-F on macOS, Ctrl+F elsewhere: Qt spells the Command key Ctrl.
    Shortcut {
        sequence: "Ctrl+F"
        onActivated: listState.isFilterOpen ? searchStrip.searchBar?.forceActiveFocus()
                                            : listState.openFilter()
    }

    // Command-N elsewhere than on macOS, where the menu bar's File > New Device… owns it.
    Shortcut {
        sequence: "Ctrl+N"
        enabled: !HostPlatform.isMacOS
        onActivated: page.askForNewDevice()
    }

    // The body that the state calls for: each is made when the state comes to it and goes when the
    // state moves on, but for the listed body, which stays, hidden. The loading and placeholder
    // bodies are declared in place. The failed and listed bodies are files of their own that their
    // DeferredParts load by name, so that their types, and all that they name, are read when first
    // needed rather than before the first frame: declared in place, those of the two bodies, the
    // search bar and the dialogs came to 20 million instructions more at the first frame (13 %).
    Item {
        id: body
        objectName: "body"
        anchors { left: parent.left; right: parent.right; top: searchStrip.bottom; bottom: parent.bottom }

        // The device list's side: the whole body, but beside an open apps view in a wide window, and
        // hidden under one in a narrow window.
        Item {
            id: devicesSide
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
            width: listState.deviceApps.isOpen && page.appsBesideTheList ? Math.max(360, parent.width * 0.4)
                                                                          : parent.width
            visible: !listState.deviceApps.isOpen || page.appsBesideTheList

            DeferredPart {
                anchors.fill: parent
                needed: listState.bodyState === SimulatorListPageState.Loading

                Item {
                    id: loadingPage

                    CircularProgressIndicator {
                        id: progressIndicator
                        objectName: "progressIndicator"
                        anchors.centerIn: parent
                    }

                    // Made once the listing is slow, since most starts never show it and laying out
                    // a wrapped paragraph is a good part of the first frame.
                    DeferredPart {
                        x: (loadingPage.width - width) / 2
                        y: progressIndicator.y + progressIndicator.height + 24
                        width: Math.min(loadingPage.width - 64, 480)
                        needed: listState.isListingSlow

                        Text {
                            objectName: "slowListingText"
                            text: qsTr("Still waiting for the developer tools. This usually means that the simulator "
                                       + "service is busy or stuck, or that Xcode is waiting to finish its first launch.")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            color: MaterialTheme.onSurfaceVariant
                            font: MaterialType.bodyMedium
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }

            DeferredPart {
                id: failedBody
                anchors.fill: parent
                needed: listState.bodyState === SimulatorListPageState.Failed
                source: "ListingFailedBody.qml"
                page: page
            }

            // Nothing to list: the tools report no device, or the filter lets none through.
            DeferredPart {
                id: placeholderBody
                readonly property bool isEmpty: listState.bodyState === SimulatorListPageState.Empty
                anchors.fill: parent
                needed: isEmpty || listState.bodyState === SimulatorListPageState.NoMatch

                Item {
                    Text {
                        objectName: placeholderBody.isEmpty ? "emptyText" : "noMatchText"
                        anchors.centerIn: parent
                        width: parent.width - 64
                        text: placeholderBody.isEmpty ? qsTr("No iOS simulators found on this machine.")
                                                      : qsTr("No devices match “%1”.").arg(listState.filterText)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        color: MaterialTheme.onSurface
                        font: MaterialType.bodyLarge
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            // Kept once made, and only hidden while another body shows, so that the list comes back
            // where the user left it (DeviceCardList.qml keeps the place).
            DeferredPart {
                id: listedBody
                anchors.fill: parent
                needed: listState.bodyState === SimulatorListPageState.Listed
                keptOnceMade: true
                visible: needed
                source: "DeviceCardList.qml"
                page: page
            }
        }

        // Made when the view first opens, and kept from then on, hidden while it is closed.
        DeferredPart {
            id: appsPart
            anchors { left: page.appsBesideTheList ? devicesSide.right : parent.left; right: parent.right
                      top: parent.top; bottom: parent.bottom
                      leftMargin: page.appsBesideTheList ? 8 : 0; rightMargin: page.appsBesideTheList ? 16 : 0
                      bottomMargin: page.appsBesideTheList ? 16 : 0 }
            needed: listState.deviceApps.isOpen
            keptOnceMade: true
            visible: needed
            source: "DeviceAppsPane.qml"
            page: page
        }
    }

    // Made by loadDialogs() when the page first asks, and kept from then on.
    DeferredPart {
        id: dialogsPart
        anchors.fill: parent
        keptOnceMade: true
        source: "PageDialogs.qml"
        page: page
    }
}
