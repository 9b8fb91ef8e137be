// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Velkaro.Material

// Material 3 three-line list item: a bodyLarge title over supporting items (SupportingText), with
// trailing content (the children of the entry, laid out in a row and centred on one another)
// top-aligned beside the text, as three-line items align them, and leading content (an icon or an
// image, in `leading`) top-aligned before it.
//
// Like any list item it spans its container: it takes its parent's width unless given one.
// Nothing is cut: the title wraps, anywhere if it must, and the entry grows with its texts, since
// a narrow window would otherwise hide the very part of a name that tells two entries apart. The
// title is plain text, so names that hold markup characters show as they are.
Item {
    id: entry

    property string title
    property alias supporting: supportingColumn.data
    property alias leading: leadingItem.data
    property alias trailingSpacing: trailingRow.spacing
    default property alias trailing: trailingRow.data

    readonly property int _padding: 12

    width: parent ? parent.width : implicitWidth
    implicitWidth: 16 + (leadingItem.visibleChildren.length > 0 ? leadingItem.width + 16 : 0)
                   + Math.max(titleText.implicitWidth, supportingColumn.implicitWidth) + 16
                   + (trailingRow.visibleChildren.length > 0 ? trailingRow.implicitWidth + 16 : 0)
    implicitHeight: Math.max(88, _padding + Math.max(textColumn.implicitHeight, trailingRow.implicitHeight,
                                                     leadingItem.height)
                                 + _padding)

    Accessible.role: Accessible.ListItem
    Accessible.name: title

    Item {
        id: leadingItem
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.top: parent.top
        anchors.topMargin: entry._padding
        width: childrenRect.width
        height: childrenRect.height
    }

    Column {
        id: textColumn
        anchors.left: leadingItem.visibleChildren.length > 0 ? leadingItem.right : parent.left
        anchors.leftMargin: 16
        anchors.right: trailingRow.visibleChildren.length > 0 ? trailingRow.left : parent.right
        anchors.rightMargin: 16
        anchors.top: parent.top
        anchors.topMargin: entry._padding

        Text {
            id: titleText
            objectName: "titleText"
            width: parent.width
            text: entry.title
            textFormat: Text.PlainText
            font: MaterialType.bodyLarge
            lineHeightMode: Text.FixedHeight
            lineHeight: MaterialType.bodyLargeLineHeight
            verticalAlignment: Text.AlignVCenter
            color: MaterialTheme.onSurface
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            Accessible.ignored: true
        }

        Column {
            id: supportingColumn
            width: parent.width
        }
    }

    RowLayout {
        id: trailingRow
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.top: parent.top
        anchors.topMargin: entry._padding
        spacing: 12
    }
}
