// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// The controls under test, in the Tab order the test expects.
Item {
    width: 480
    height: 320

    readonly property string iconFontFamily: MaterialIcons.family

    Row {
        IconButton {
            objectName: "refresh"
            glyph: MaterialIcons.refresh
            Accessible.name: "Refresh"
        }
        IconButton {
            objectName: "favourite"
            checkable: true
            glyph: MaterialIcons.favoriteBorder
            checkedGlyph: MaterialIcons.favorite
            Accessible.name: "Favourite"
        }
        ElevatedButton {
            objectName: "retryDisabled"
            text: "Retry"
            enabled: false
        }
        ElevatedButton {
            objectName: "boot"
            text: "Boot"
        }
        CircularProgressIndicator {
            objectName: "progress"
            Accessible.name: "Loading"
        }
    }

    MessageBarHost {
        objectName: "messages"
        anchors.fill: parent
    }
}
