// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// Material 3 outlined text field: a 56 px box with a 4 px corner, outlined in outline, in primary
// and 2 px thick while it has the focus; the label sits in the outline's top edge, in bodySmall.
// The input is bodyLarge.
FocusScope {
    id: field

    property alias text: input.text
    property string label

    signal accepted()
    // The user changed the text, as against a binding or a script.
    signal textEdited()

    function selectAll() {
        input.selectAll()
    }

    implicitWidth: 280
    implicitHeight: 56 + 8

    Rectangle {
        id: box
        anchors { fill: parent; topMargin: 8 }
        radius: 4
        color: "transparent"
        border.color: input.activeFocus ? MaterialTheme.primary : MaterialTheme.outline
        border.width: input.activeFocus ? 2 : 1
    }

    Rectangle {
        x: 12
        y: 8 - height / 2
        width: labelText.implicitWidth + 8
        height: labelText.implicitHeight
        visible: field.label !== ""
        color: MaterialTheme.surfaceContainerHigh

        Text {
            id: labelText
            anchors.centerIn: parent
            text: field.label
            textFormat: Text.PlainText
            font: MaterialType.bodySmall
            color: input.activeFocus ? MaterialTheme.primary : MaterialTheme.onSurfaceVariant
            Accessible.ignored: true
        }
    }

    TextInput {
        id: input
        anchors { left: box.left; right: box.right; verticalCenter: box.verticalCenter; leftMargin: 16; rightMargin: 16 }
        focus: true
        activeFocusOnTab: true
        clip: true
        selectByMouse: true
        font: MaterialType.bodyLarge
        color: MaterialTheme.onSurface
        selectionColor: MaterialTheme.primary
        selectedTextColor: MaterialTheme.onPrimary
        Accessible.role: Accessible.EditableText
        Accessible.name: field.label
        onAccepted: field.accepted()
        onTextEdited: field.textEdited()
    }
}
