// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro
import Velkaro.Material

// The one page: a top bar with the title and refresh, and a body chosen by the page state.
Item {
    id: page

    property string title
    property MessageBarHost messageBarHost
    readonly property SimulatorListPageState pageState: listState

    SimulatorListPageState {
        id: listState
        onMessageShown: text => page.messageBarHost?.show(text)
    }

    TopAppBar {
        id: topBar
        objectName: "topBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: page.title
        color: MaterialTheme.inversePrimary

        IconButton {
            objectName: "refreshButton"
            glyph: MaterialIcons.refresh
            Accessible.name: qsTr("Refresh")
            onClicked: listState.fetchSimulators()
        }
    }

    // The body that the state calls for: each is built when the state comes to it and goes when the
    // state moves on, hidden at once and deleted soon after, as a Loader would do it. Instantiators
    // rather than a Loader, because Qt 6.4's Loader builds a component in a context of its own,
    // which it refuses for the components of a bound file.
    Item {
        id: body
        objectName: "body"
        anchors { left: parent.left; right: parent.right; top: topBar.bottom; bottom: parent.bottom }

        Instantiator {
            id: loadingBody
            active: listState.bodyState === SimulatorListPageState.Loading

            Item {
                parent: body
                anchors.fill: parent
                visible: loadingBody.active

                CircularProgressIndicator {
                    objectName: "progressIndicator"
                    anchors.centerIn: parent
                }
            }
        }

        Instantiator {
            id: failedBody
            active: listState.bodyState === SimulatorListPageState.Failed

            Item {
                parent: body
                anchors.fill: parent
                visible: failedBody.active

                Column {
                    anchors.centerIn: parent
                    width: parent.width - 64
                    spacing: 16

                    Text {
                        objectName: "errorText"
                        width: parent.width
                        text: listState.errorMessage
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        color: MaterialPalette.red500
                        font: MaterialType.bodyMedium
                        // Without these a screen reader finds the Retry button but not the reason.
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }

                    ElevatedButton {
                        objectName: "retryButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Retry")
                        onClicked: listState.fetchSimulators()
                    }
                }
            }
        }

        Instantiator {
            id: emptyBody
            active: listState.bodyState === SimulatorListPageState.Empty

            Item {
                parent: body
                anchors.fill: parent
                visible: emptyBody.active

                Text {
                    objectName: "emptyText"
                    anchors.centerIn: parent
                    width: parent.width - 64
                    text: qsTr("No iOS simulators found on this machine.")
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

        Instantiator {
            id: listedBody
            active: listState.bodyState === SimulatorListPageState.Listed

            ListView {
                objectName: "simulatorList"
                parent: body
                anchors.fill: parent
                visible: listedBody.active
                model: listState.simulators
                clip: true
                reuseItems: true
                boundsBehavior: Flickable.StopAtBounds
                delegate: SimulatorCard {
                    width: ListView.view.width
                    onFavoriteToggled: row => listState.toggleFavorite(row)
                    onBootRequested: udid => listState.bootSimulator(udid)
                    onCopyRequested: text => listState.copyToClipboard(text)
                    onShutdownRequested: udid => listState.shutdownSimulator(udid)
                }
            }
        }
    }
}
