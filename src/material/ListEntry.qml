pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Velkaro.Material

// Material 3 three-line list item: a bodyLarge title over a bodyMedium subtitle of up to two
// lines, with trailing content (the children of the entry, laid out in a row and centred on one
// another) top-aligned beside the text, as three-line items align them.
//
// Like any list item it spans its container: it takes its parent's width unless given one.
// The subtitle is plain text in onSurfaceVariant unless the user sets subtitleTextFormat, so a
// rich-text subtitle can carry its own colours.
Item {
    id: entry

    property string title
    property string subtitle
    property int subtitleTextFormat: Text.PlainText
    // Two lines by the book; an entry whose subtitle must never be cut can allow more.
    property int subtitleMaximumLineCount: 2
    property alias trailingSpacing: trailingRow.spacing
    default property alias trailing: trailingRow.data

    readonly property int _padding: 12

    width: parent ? parent.width : implicitWidth
    implicitWidth: 16 + Math.max(titleText.implicitWidth, subtitleText.implicitWidth) + 16
                   + (trailingRow.visibleChildren.length > 0 ? trailingRow.implicitWidth + 16 : 0)
    implicitHeight: Math.max(88, _padding + Math.max(textColumn.implicitHeight, trailingRow.implicitHeight)
                                 + _padding)

    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.description: subtitleText.text

    Column {
        id: textColumn
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: trailingRow.visibleChildren.length > 0 ? trailingRow.left : parent.right
        anchors.rightMargin: 16
        anchors.top: parent.top
        anchors.topMargin: entry._padding

        Text {
            id: titleText
            width: parent.width
            text: entry.title
            font: MaterialType.bodyLarge
            lineHeightMode: Text.FixedHeight
            lineHeight: MaterialType.bodyLargeLineHeight
            verticalAlignment: Text.AlignVCenter
            color: MaterialTheme.onSurface
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.ignored: true
        }

        Text {
            id: subtitleText
            width: parent.width
            text: entry.subtitle
            textFormat: entry.subtitleTextFormat
            font: MaterialType.bodyMedium
            lineHeightMode: Text.FixedHeight
            lineHeight: MaterialType.bodyMediumLineHeight
            color: MaterialTheme.onSurfaceVariant
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            elide: Text.ElideRight
            maximumLineCount: entry.subtitleMaximumLineCount
            // Rich text ignores maximumLineCount: cut it all the same.
            height: Math.min(implicitHeight, entry.subtitleMaximumLineCount * MaterialType.bodyMediumLineHeight)
            clip: true
            Accessible.ignored: true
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
