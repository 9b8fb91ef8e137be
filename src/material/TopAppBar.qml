// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// Material 3 small top app bar: 64 px high, the title in titleLarge 16 px from the leading edge,
// and trailing action buttons (children of the bar) 4 px from the trailing edge.
Rectangle {
    id: bar

    property string title
    default property alias actions: actionRow.data

    implicitWidth: titleText.implicitWidth + actionRow.implicitWidth + 20
    implicitHeight: 64
    color: MaterialTheme.surface

    Accessible.role: Accessible.ToolBar
    Accessible.name: title

    Text {
        id: titleText
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: actionRow.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        text: bar.title
        font: MaterialType.titleLarge
        lineHeightMode: Text.FixedHeight
        lineHeight: MaterialType.titleLargeLineHeight
        verticalAlignment: Text.AlignVCenter
        color: MaterialTheme.onSurface
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
    }
}
