// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velkaro.Material

// Material 3 menu item: a label-large text in onSurface, 48 px high with 12 px at either side, and
// an onSurface state layer (8 % hovered, 10 % focused or pressed). Return, Enter and a screen
// reader's press action trigger it as Space and a click do; Qt 6.4's items take only Space.
T.MenuItem {
    id: control

    implicitWidth: leftPadding + implicitContentWidth + rightPadding
    implicitHeight: 48
    leftPadding: 12
    rightPadding: 12
    hoverEnabled: true

    Accessible.name: text
    Accessible.onPressAction: control.activate()

    function activate() {
        if (control.enabled)
            control.clicked()
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            if (!event.isAutoRepeat)
                control.activate()
        }
    }
    Keys.onReleased: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
            event.accepted = true
    }

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: MaterialType.labelLarge
        lineHeightMode: Text.FixedHeight
        lineHeight: MaterialType.labelLargeLineHeight
        color: MaterialTheme.onSurface
        opacity: control.enabled ? 1 : 0.38
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitHeight: 48
        color: MaterialTheme.onSurface
        opacity: !control.enabled ? 0
               : control.down || control.visualFocus ? 0.10
               : control.hovered || control.highlighted ? 0.08 : 0
    }
}
