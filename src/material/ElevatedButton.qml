// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// Material 3 elevated button: a fully rounded 40 px pill in surfaceContainerLow with a labelLarge
// label in primary, resting at elevation level 1 and rising to level 2 under the pointer.
ButtonBase {
    id: control

    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 40
    leftPadding: 24
    rightPadding: 24
    topPadding: 0
    bottomPadding: 0

    Accessible.role: Accessible.Button

    background: Item {
        implicitWidth: 64
        implicitHeight: 40

        Elevation {
            anchors.fill: parent
            radius: height / 2
            level: !control.enabled ? 0 : control.hovered && !control.down ? 2 : 1

            Behavior on level {
                NumberAnimation { duration: 280; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.2, 0, 0, 1, 1, 1] }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: control.enabled ? MaterialTheme.surfaceContainerLow
                                   : Qt.rgba(MaterialTheme.onSurface.r, MaterialTheme.onSurface.g,
                                             MaterialTheme.onSurface.b, 0.12)
        }

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: MaterialTheme.primary
            opacity: !control.enabled ? 0
                   : control.down || control.visualFocus ? 0.12
                   : control.hovered ? 0.08 : 0
        }

        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: height / 2
            color: "transparent"
            border.color: MaterialTheme.secondary
            border.width: 2
            visible: control.visualFocus
        }
    }

    contentItem: Text {
        text: control.text
        font: MaterialType.labelLarge
        lineHeightMode: Text.FixedHeight
        lineHeight: MaterialType.labelLargeLineHeight
        color: control.enabled ? MaterialTheme.primary : MaterialTheme.onSurface
        opacity: control.enabled ? 1 : 0.38
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
