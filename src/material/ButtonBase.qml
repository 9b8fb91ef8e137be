// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T

// What our buttons share: the keyboard and a screen reader press them as the pointer does. Space is
// the template's own; Return/Enter and the press action that screen readers send are added here,
// since Qt 6.4's buttons ignore both. Each button adds its look and its accessible role.
T.Button {
    id: control

    // Fires as a click does (toggling first when checkable); does nothing while disabled.
    function activate() {
        if (!control.enabled)
            return
        if (control.checkable)
            control.toggle()
        control.clicked()
    }

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    Accessible.name: text
    Accessible.onPressAction: control.activate()

    // Taking the release too keeps newer Qt versions, which may click on it, from firing a second
    // time.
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
}
