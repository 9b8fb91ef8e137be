// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// Material 3 standard icon button: a 24 px glyph of the Material Icons font on a transparent
// container, with a 40 px circular state layer centred in a 48 px target. Checkable for toggles
// such as the favourite heart: set checkedGlyph to show a different glyph when checked.
//
// Give it an accessible name (Accessible.name), since a glyph says nothing to a screen reader.
ButtonBase {
    id: control

    property string glyph
    property string checkedGlyph: glyph
    property color iconColor: !enabled ? MaterialTheme.onSurface
                                       : checked ? MaterialTheme.primary : MaterialTheme.onSurfaceVariant

    implicitWidth: 48
    implicitHeight: 48

    // A toggle reads as a check box, which is also what Qt itself reports once it is checkable.
    Accessible.role: checkable ? Accessible.CheckBox : Accessible.Button
    Accessible.checkable: checkable
    Accessible.checked: checked

    background: Item {
        implicitWidth: 48
        implicitHeight: 48

        // No ids in here: an id would make the deferred background be built at once.
        Rectangle {
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            color: control.iconColor
            opacity: !control.enabled ? 0
                   : control.down || control.visualFocus ? 0.12
                   : control.hovered ? 0.08 : 0
        }

        Rectangle {
            anchors.centerIn: parent
            width: 46 // the state layer and 3 px around it
            height: 46
            radius: width / 2
            color: "transparent"
            border.color: MaterialTheme.secondary
            border.width: 2
            visible: control.visualFocus
        }
    }

    contentItem: Text {
        text: control.checked ? control.checkedGlyph : control.glyph
        font.family: MaterialIcons.family
        font.pixelSize: 24
        color: control.iconColor
        opacity: control.enabled ? 1 : 0.38
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
