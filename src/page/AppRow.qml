// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// One app of the device in the apps view: its icon (a plain tile where it has none that loads), its
// name, version and build, and its bundle identifier, with Launch and a button for the app's menu,
// which the view keeps for all its rows. An app whose files are half-written or broken says so.
// It keeps nothing of its own; everything comes from the app's row of the list.
// From the keyboard the row itself takes the focus: Up and Down, Home and End ask the list to move
// it, Return launches, Shift+F10 or the Menu key opens the app's menu. App texts come from the app's
// own files and may hold anything: each is a plain-text item.
Item {
    id: row

    required property int index
    required property string bundleIdentifier
    required property string name
    required property string version
    required property string build
    required property url iconUrl
    required property bool isComplete

    // What the list shows under the name: its version and build, as far as the app gives them.
    readonly property string versionText: {
        if (row.version !== "" && row.build !== "" && row.build !== row.version)
            return qsTr("Version %1 (%2)").arg(row.version).arg(row.build)
        if (row.version !== "" || row.build !== "")
            return qsTr("Version %1").arg(row.version !== "" ? row.version : row.build)
        return ""
    }

    signal launchRequested()
    // The app's menu, with its top left corner at this point of the row.
    signal menuRequested(Item at, real x, real y)
    // row: the row to move the focus to; -1 for the last.
    signal focusMoveRequested(int row)

    function focusRow() {
        entry.forceActiveFocus(Qt.OtherFocusReason)
    }

    function handleKey(event: KeyEvent) {
        const shiftOnly = (event.modifiers & ~Qt.KeypadModifier) === Qt.ShiftModifier
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && shiftOnly))
            row.menuRequested(entry, 16, 16)
        else if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return
        else if (event.key === Qt.Key_Up)
            row.focusMoveRequested(Math.max(0, row.index - 1))
        else if (event.key === Qt.Key_Down)
            row.focusMoveRequested(row.index + 1)
        else if (event.key === Qt.Key_Home)
            row.focusMoveRequested(0)
        else if (event.key === Qt.Key_End)
            row.focusMoveRequested(-1)
        else if (event.isAutoRepeat && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter))
            event.accepted = true
        else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
            row.launchRequested()
        else
            return
        event.accepted = true
    }

    implicitHeight: entry.implicitHeight

    // Material's focus ring, inside the row, which spans the list.
    Rectangle {
        anchors { fill: parent; margins: 2 }
        radius: 12
        color: "transparent"
        border.width: 3
        border.color: MaterialTheme.secondary
        visible: entry.activeFocus
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => row.menuRequested(row, eventPoint.position.x, eventPoint.position.y)
    }

    ListEntry {
        id: entry
        objectName: "appEntry"
        anchors { left: parent.left; right: parent.right }
        activeFocusOnTab: true
        Accessible.focusable: true
        Keys.onPressed: event => row.handleKey(event)
        title: row.name
        Accessible.name: row.name
        Accessible.description: (row.versionText !== "" ? row.versionText + ", " : "") + row.bundleIdentifier
                                + (row.isComplete ? "" : ", " + qsTr("Installing or damaged"))

        leading: Item {
            width: 48
            height: 48

            // The tile stays under the icon while it loads, and alone where none loads.
            Rectangle {
                objectName: "iconPlaceholder"
                anchors.fill: parent
                radius: 12
                color: MaterialTheme.secondaryContainer
                visible: icon.status !== Image.Ready

                Text {
                    anchors.centerIn: parent
                    text: MaterialIcons.apps
                    font.family: MaterialIcons.family
                    font.pixelSize: 24
                    color: MaterialTheme.onSecondaryContainer
                    Accessible.ignored: true
                }
            }

            Image {
                id: icon
                objectName: "appIcon"
                anchors.fill: parent
                source: row.iconUrl
                sourceSize { width: 96; height: 96 }
                asynchronous: true
                // Each row keeps its own icon: a reinstall puts a new icon at a new path, and the
                // shared cache would hold the old ones until the process ends.
                cache: false
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
                Accessible.ignored: true
            }
        }

        supporting: [
            SupportingText {
                objectName: "versionText"
                width: parent.width
                visible: text !== ""
                text: row.versionText
                color: MaterialTheme.onSurfaceVariant
            },
            SupportingText {
                objectName: "bundleIdentifierText"
                width: parent.width
                // A narrow window breaks a long identifier after one of its dots, not inside a word:
                // a zero-width space after each dot is where the line may break.
                text: row.bundleIdentifier.replace(/\./g, ".\u200b")
                color: MaterialTheme.onSurfaceVariant
            },
            SupportingText {
                objectName: "incompleteText"
                width: parent.width
                visible: !row.isComplete
                text: qsTr("Installing or damaged")
                color: MaterialTheme.outline
                font.italic: true
            }
        ]

        IconButton {
            objectName: "launchButton"
            glyph: MaterialIcons.playArrow
            // A half-written install may name no app to launch yet.
            enabled: row.bundleIdentifier !== ""
            Accessible.name: qsTr("Launch “%1”").arg(row.name)
            onClicked: row.launchRequested()
        }

        IconButton {
            id: moreButton
            objectName: "appMenuButton"
            glyph: MaterialIcons.moreVert
            Accessible.name: qsTr("More for “%1”").arg(row.name)
            onClicked: row.menuRequested(moreButton, 0, moreButton.height)
        }
    }
}
