// Not "ComponentBehavior: Bound": the body components are built by a Loader and the list delegate
// inside one of them by a ListView, each in a context of its own, which Qt 6.4 refuses for bound ones.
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

    Loader {
        objectName: "body"
        anchors { left: parent.left; right: parent.right; top: topBar.bottom; bottom: parent.bottom }
        sourceComponent: {
            switch (listState.bodyState) {
            case SimulatorListPageState.Loading: return loadingBody
            case SimulatorListPageState.Failed: return failedBody
            case SimulatorListPageState.Empty: return emptyBody
            default: return listedBody
            }
        }
    }

    Component {
        id: loadingBody
        Item {
            CircularProgressIndicator {
                objectName: "progressIndicator"
                anchors.centerIn: parent
            }
        }
    }

    Component {
        id: failedBody
        Item {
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
                    color: "#F44336"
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

    Component {
        id: emptyBody
        Item {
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

    Component {
        id: listedBody
        ListView {
            objectName: "simulatorList"
            model: listState.simulators
            clip: true
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            delegate: SimulatorCard {
                width: ListView.view.width
                onFavoriteToggled: row => listState.toggleFavorite(row)
                onBootRequested: udid => listState.bootSimulator(udid)
            }
        }
    }
}
