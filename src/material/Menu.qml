// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velkaro.Material

// Material 3 menu: surfaceContainer with a 4 px corner at elevation level 2, 8 px above and below
// its items, as wide as its widest item between 112 and 280 px. Fill it with MenuItems. The
// template gives the keyboard (Up/Down, Escape) and a screen reader's popup-menu role.
T.Menu {
    id: control

    implicitWidth: Math.min(280, Math.max(112, implicitContentWidth + leftPadding + rightPadding))
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    topPadding: 8
    bottomPadding: 8
    // Keeps it inside the window when it opens near an edge.
    margins: 0

    delegate: MenuItem {}

    // Qt 6.4's list does not lay its items out again when one shows, hides or changes its height
    // while the menu is closed: it would be drawn over its neighbour.
    onAboutToShow: (contentItem as ListView).forceLayout()

    contentItem: ListView {
        // Items size from their label; the list takes the widest, which the menu then clamps.
        implicitWidth: {
            let widest = 0
            for (let i = 0; i < control.count; ++i)
                widest = Math.max(widest, control.itemAt(i)?.implicitWidth ?? 0)
            return widest
        }
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding
                                     > Window.window.height : false
        clip: true
        currentIndex: control.currentIndex
    }

    background: Item {
        implicitWidth: 112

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
