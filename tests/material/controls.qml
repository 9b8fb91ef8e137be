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

    OutlinedDropdown {
        objectName: "dropdown"
        y: 64
        label: "Device Type"
        model: ["iPhone 15", "iPhone 16", "iPhone 16 Pro", "iPad mini"]
    }

    MessageBarHost {
        objectName: "messages"
        anchors.fill: parent
    }
}
