// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// What a drop target wears while something is dragged over it: a 3 px primary outline over an 8 %
// primary state layer, and, where given, a label that says what the drop does.
Item {
    id: highlight

    property real radius: 12
    property string text

    Rectangle {
        anchors.fill: parent
        radius: highlight.radius
        color: Qt.rgba(MaterialTheme.primary.r, MaterialTheme.primary.g, MaterialTheme.primary.b, 0.08)
        border.width: 3
        border.color: MaterialTheme.primary
    }

    Rectangle {
        anchors.centerIn: parent
        visible: highlight.text !== ""
        width: Math.min(parent.width - 32, label.implicitWidth + 32)
        height: label.implicitHeight + 16
        radius: height / 2
        color: MaterialTheme.primary

        Text {
            id: label
            anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            text: highlight.text
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font: MaterialType.labelLarge
            color: MaterialTheme.onPrimary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
