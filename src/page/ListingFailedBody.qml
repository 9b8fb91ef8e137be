// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro
import Velkaro.Material

// The page's body when the listing failed: the tool's words, the advice of the remedy that the page
// state names and its command where one helps, and Retry.
Item {
    id: body

    required property SimulatorListPage page
    readonly property SimulatorListPageState pageState: page.pageState

    Column {
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 16

        Text {
            objectName: "errorText"
            width: parent.width
            text: body.pageState.errorMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: MaterialPalette.red500
            font: MaterialType.bodyMedium
            // Without these a screen reader finds the Retry button but not the reason.
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        // The tool's own words, which say what is wrong, for an app that has no console to read.
        Text {
            objectName: "errorToolWords"
            width: parent.width
            visible: text !== ""
            text: body.pageState.errorToolWords
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: MaterialTheme.onSurface
            font: MaterialType.bodyMedium
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            objectName: "errorHint"
            width: parent.width
            visible: text !== ""
            text: {
                switch (body.pageState.errorRemedy) {
                case SimulatorListPageState.SwitchToXcode:
                    return qsTr("The selected developer directory is the Command Line Tools, which have no "
                                + "simulators. Select Xcode in Terminal, then retry:")
                case SimulatorListPageState.InstallAndSelectXcode:
                    return qsTr("No developer directory is selected, or the selected one is gone. Install "
                                + "Xcode, select it in Terminal, then retry:")
                case SimulatorListPageState.AcceptXcodeLicense:
                    return qsTr("The Xcode license has not been accepted yet. Accept it in Terminal, then retry:")
                case SimulatorListPageState.RestartSimulatorService:
                    return qsTr("The simulator service is not answering: it is often stuck after an update of "
                                + "macOS or Xcode, or Xcode has not finished its first launch (sudo xcodebuild "
                                + "-runFirstLaunch). Quit Simulator, restart the service in Terminal, then retry:")
                case SimulatorListPageState.InstallDeveloperTools:
                    return qsTr("The developer tools are missing: xcrun cannot be run. Install Xcode from the App "
                                + "Store, which brings the simulators, select it in Terminal, then retry:")
                default:
                    return ""
                }
            }
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: MaterialTheme.onSurface
            font: MaterialType.bodyMedium
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        // The command of the hint, in a terminal's type, selectable, with a button that
        // copies it whole.
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: body.pageState.errorHintCommand !== ""
            spacing: 4

            TextEdit {
                objectName: "errorHintCommand"
                anchors.verticalCenter: parent.verticalCenter
                text: body.pageState.errorHintCommand
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                color: MaterialTheme.onSurface
                font.family: HostPlatform.fixedPitchFontFamily
                font.pixelSize: MaterialType.bodyMedium.pixelSize
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            IconButton {
                objectName: "copyHintCommandButton"
                anchors.verticalCenter: parent.verticalCenter
                glyph: MaterialIcons.contentCopy
                Accessible.name: qsTr("Copy command")
                onClicked: body.pageState.copyToClipboard(body.pageState.errorHintCommand)
            }
        }

        ElevatedButton {
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Retry")
            onClicked: body.pageState.fetchSimulators()
        }
    }
}
