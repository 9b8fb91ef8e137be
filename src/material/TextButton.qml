// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// Material 3 text button: a labelLarge label in primary on a 40 px pill that shows only its state
// layer, under the pointer, pressed or focused. With `filled`, the filled button: primary with its
// label in onPrimary, for the one action that a dialog or a screen is for.
ButtonBase {
    id: control

    property bool filled: false
    // On an inverse surface, such as a message bar: the label in inversePrimary.
    property bool isOnInverseSurface: false

    readonly property color labelColor: !control.enabled ? MaterialTheme.onSurface
                                      : control.filled ? MaterialTheme.onPrimary
                                      : control.isOnInverseSurface ? MaterialTheme.inversePrimary
                                      : MaterialTheme.primary

    implicitWidth: Math.max(48, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 40
    leftPadding: control.filled ? 24 : 12
    rightPadding: control.filled ? 24 : 12
    topPadding: 0
    bottomPadding: 0

    Accessible.role: Accessible.Button

    background: Item {
        implicitWidth: 48
        implicitHeight: 40

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            visible: control.filled
            color: control.enabled ? MaterialTheme.primary
                                   : Qt.rgba(MaterialTheme.onSurface.r, MaterialTheme.onSurface.g,
                                             MaterialTheme.onSurface.b, 0.12)
        }

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: control.filled ? MaterialTheme.onPrimary : control.labelColor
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
        color: control.labelColor
        opacity: control.enabled ? 1 : 0.38
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
