// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velkaro.Material

// Material 3 elevated card: surfaceContainerLow with a 12 px corner at elevation level 1. The card
// adds no padding of its own; its content sizes it.
T.Pane {
    id: card

    padding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: Item {
        Elevation {
            anchors.fill: parent
            radius: 12
            level: 1
        }

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: MaterialTheme.surfaceContainerLow
        }
    }
}
