// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// Material 3 search bar: a 56 px pill in surfaceContainerHigh with a leading search glyph, the
// input in bodyLarge with its placeholder in onSurfaceVariant, and a trailing button that asks to
// close it. Escape in the input asks the same. What closing means is the owner's to decide.
FocusScope {
    id: bar

    property alias text: input.text
    property string placeholderText

    // The user edited the text (not a change of the text from outside).
    signal textEdited()
    signal closeRequested()

    implicitWidth: 360
    implicitHeight: 56

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: MaterialTheme.surfaceContainerHigh
    }

    Text {
        id: leadingIcon
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: MaterialIcons.search
        font.family: MaterialIcons.family
        font.pixelSize: 24
        color: MaterialTheme.onSurface
        Accessible.ignored: true
    }

    TextInput {
        id: input
        objectName: "searchInput"
        anchors.left: leadingIcon.right
        anchors.leftMargin: 16
        anchors.right: closeButton.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        focus: true
        activeFocusOnTab: true
        clip: true
        selectByMouse: true
        font: MaterialType.bodyLarge
        color: MaterialTheme.onSurface
        selectionColor: MaterialTheme.primary
        selectedTextColor: MaterialTheme.onPrimary
        Accessible.role: Accessible.EditableText
        Accessible.name: bar.placeholderText
        onTextEdited: bar.textEdited()
        Keys.onEscapePressed: bar.closeRequested()

        Text {
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            visible: input.text.length === 0
            text: bar.placeholderText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: MaterialType.bodyLarge
            color: MaterialTheme.onSurfaceVariant
            Accessible.ignored: true
        }
    }

    IconButton {
        id: closeButton
        objectName: "closeSearchButton"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        glyph: MaterialIcons.close
        iconColor: MaterialTheme.onSurfaceVariant
        Accessible.name: qsTr("Close Search")
        onClicked: bar.closeRequested()
    }
}
