// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velkaro.Material

// Material 3 exposed dropdown menu, outlined: the outlined text field's box and label, showing the
// chosen entry with a drop-down arrow at its end, over a menu of the entries (surfaceContainer, 4 px
// corner, elevation level 2), as wide as the field; a long menu scrolls.
// Give it a list of texts as its model. The template gives the keyboard (Up and Down choose, Space
// opens the menu, Return and Escape close it) and a screen reader's combo-box role.
T.ComboBox {
    id: control

    property string label

    readonly property bool _isOpen: control.popup.visible

    implicitWidth: 280
    implicitHeight: 56 + 8
    topInset: 8
    topPadding: 8
    leftPadding: 16
    rightPadding: 48
    font: MaterialType.bodyLarge
    activeFocusOnTab: true

    Accessible.name: label

    contentItem: Text {
        text: control.displayText
        textFormat: Text.PlainText
        font: control.font
        color: MaterialTheme.onSurface
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }

    indicator: Text {
        x: control.width - width - 12
        y: control.topInset + (control.height - control.topInset - height) / 2
        text: MaterialIcons.arrowDropDown
        font.family: MaterialIcons.family
        font.pixelSize: 24
        rotation: control._isOpen ? 180 : 0
        color: control.activeFocus || control._isOpen ? MaterialTheme.primary : MaterialTheme.onSurfaceVariant
        Accessible.ignored: true
    }

    background: Rectangle {
        radius: 4
        color: "transparent"
        border.color: control.activeFocus || control._isOpen ? MaterialTheme.primary : MaterialTheme.outline
        border.width: control.activeFocus || control._isOpen ? 2 : 1
    }

    // The label in the outline's top edge.
    Rectangle {
        x: 12
        y: control.topInset - height / 2
        width: labelText.implicitWidth + 8
        height: labelText.implicitHeight
        visible: control.label !== ""
        color: MaterialTheme.surfaceContainerHigh

        Text {
            id: labelText
            anchors.centerIn: parent
            text: control.label
            textFormat: Text.PlainText
            font: MaterialType.bodySmall
            color: control.activeFocus || control._isOpen ? MaterialTheme.primary : MaterialTheme.onSurfaceVariant
            Accessible.ignored: true
        }
    }

    delegate: T.ItemDelegate {
        id: entry

        required property string modelData
        required property int index

        width: ListView.view.width
        implicitHeight: 48
        leftPadding: 12
        rightPadding: 12
        text: modelData
        highlighted: control.highlightedIndex === index
        hoverEnabled: true

        contentItem: Text {
            text: entry.text
            textFormat: Text.PlainText
            font: MaterialType.labelLarge
            color: MaterialTheme.onSurface
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }

        background: Rectangle {
            color: MaterialTheme.onSurface
            opacity: entry.down ? 0.10 : entry.highlighted || entry.hovered ? 0.08 : 0
        }
    }

    popup: T.Popup {
        y: control.height
        width: control.width
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        // Eight and a half entries at most, the half telling that the menu scrolls.
        height: Math.min(implicitHeight, 8.5 * 48 + topPadding + bottomPadding,
                         (control.Window.height || implicitHeight) - topMargin - bottomMargin)
        topPadding: 8
        bottomPadding: 8
        // Keeps it inside the window.
        margins: 8

        contentItem: ListView {
            implicitHeight: contentHeight
            // A closed menu makes no entries: a long list would cost a frame each time it changed.
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            highlightMoveDuration: 0
        }

        background: Item {
            Elevation {
                anchors.fill: parent
                radius: 4
                level: 2
            }

            Rectangle {
                anchors.fill: parent
                radius: 4
                color: MaterialTheme.surfaceContainer
            }
        }
    }
}
