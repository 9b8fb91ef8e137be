// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// Shows transient messages as a Material 3 snackbar at the bottom of this item, one at a time, in
// the order they came (MessageBarQueue): a message that repeats the one before it shows once, with
// its count. Each stays for `duration` ms while no other waits, and for `hurriedDuration` ms while
// others do. Escape, a click on the bar or a swipe of it to either side takes it away; its Copy
// action puts the whole message on the clipboard, of which the bar shows only the beginning.
// Fill the window with it; it takes no input outside the bar, so the page beneath stays usable.
Item {
    id: host

    property int duration: 4000
    property int hurriedDuration: 1500
    // An object whose messageShown(string) signal brings messages, as show() does.
    property QtObject messageSource
    // The beginning of the message on screen, or "" when none is.
    readonly property string currentText: queue.shownText
    // How many times in a row the message on screen came; 0 when none is.
    readonly property int currentCount: queue.count
    // Messages waiting behind the current one.
    readonly property int pendingCount: queue.pendingCount

    // Queues text; it shows at once when no other message is on screen. An empty text is ignored.
    function show(text: string) {
        queue.show(text)
    }

    // Takes the current message away early; the next queued one follows.
    function dismiss() {
        queue.advance()
    }

    MessageBarQueue {
        id: queue
        loneDuration: host.duration
        hurriedDuration: host.hurriedDuration
        source: host.messageSource

        onCurrentChanged: {
            if (queue.shownText === "") {
                timer.stop()
                return
            }
            bar.swipeOffset = 0
            timer.restart()
            appear.restart()
        }
        onCountChanged: {
            if (queue.count > 0)
                bar.text = queue.count > 1 ? queue.shownText + qsTr(" (×%1)").arg(queue.count) : queue.shownText
        }
        // The count changed under the user's eyes: give them the time to read it.
        onRepeated: timer.restart()
    }

    Timer {
        id: timer
        objectName: "messageBarTimer"
        // A change restarts the timer: a message that others now wait behind stays that much longer.
        interval: queue.duration
        onTriggered: queue.advance()
    }

    // A text field keeps its own Escape; a dialog or a menu that is open takes Escape before any
    // shortcut of the window.
    Shortcut {
        sequence: "Escape"
        enabled: host.currentText !== "" && !(host.Window.activeFocusItem instanceof TextInput)
        onActivated: host.dismiss()
    }

    Item {
        id: bar
        objectName: "messageBar"

        readonly property bool isShowing: host.currentText !== ""
        // The message shown, with its count, kept while the bar fades out after it.
        property string text
        // How far a swipe has moved the bar to the side.
        property real swipeOffset: 0

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        width: Math.min(parent.width - 24, 600)
        height: Math.max(48, (barLook.object as Item)?.implicitHeight ?? 0)
        opacity: isShowing ? 1 - Math.min(Math.abs(swipeOffset) / width, 0.5) : 0
        visible: opacity > 0
        transform: Translate { x: bar.swipeOffset }

        Behavior on opacity {
            enabled: !swipe.isSwiping
            NumberAnimation { duration: bar.isShowing ? 150 : 75 }
        }

        Accessible.role: Accessible.AlertMessage
        Accessible.name: bar.text

        NumberAnimation {
            id: appear
            target: bar
            property: "scale"
            from: 0.8
            to: 1
            duration: 150
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.2, 0, 0, 1, 1, 1]
        }

        // A click takes the message away, and so does a swipe of a third of the bar's width to
        // either side; a shorter swipe lets the bar spring back.
        MouseArea {
            id: swipe

            property real pressedAt
            property bool isSwiping: false

            anchors.fill: parent
            preventStealing: true

            // In the host's coordinates, which the bar's own move leaves alone.
            function hostX(mouse: MouseEvent): real {
                return swipe.mapToItem(host, mouse.x, mouse.y).x
            }

            onPressed: mouse => {
                swipe.pressedAt = swipe.hostX(mouse)
                swipe.isSwiping = false
            }
            onPositionChanged: mouse => {
                const moved = swipe.hostX(mouse) - swipe.pressedAt
                if (Math.abs(moved) >= Qt.styleHints.startDragDistance)
                    swipe.isSwiping = true
                if (swipe.isSwiping)
                    bar.swipeOffset = moved
            }
            onReleased: {
                const isFarEnough = Math.abs(bar.swipeOffset) > bar.width / 3
                bar.swipeOffset = 0
                if (!swipe.isSwiping || isFarEnough)
                    host.dismiss()
                swipe.isSwiping = false
            }
            onCanceled: {
                bar.swipeOffset = 0
                swipe.isSwiping = false
            }
        }

        // What the bar looks like, built with the first message (a window that never shows one
        // never pays for its shadow and its text) and kept from then on.
        Instantiator {
            id: barLook
            active: bar.isShowing || barLook.object !== null

            Item {
                parent: bar
                anchors.fill: parent
                implicitHeight: Math.max(barText.implicitHeight, copyButton.implicitHeight) + 28

                Elevation {
                    anchors.fill: parent
                    radius: 4
                    level: 3
                }

                Rectangle {
                    anchors.fill: parent
                    radius: 4
                    color: MaterialTheme.inverseSurface
                }

                Text {
                    id: barText
                    objectName: "messageBarText"
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.right: copyButton.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: bar.text
                    font: MaterialType.bodyMedium
                    lineHeightMode: Text.FixedHeight
                    lineHeight: MaterialType.bodyMediumLineHeight
                    color: MaterialTheme.inverseOnSurface
                    // A message quotes what a tool said, markup characters and all: never read it as
                    // markup.
                    textFormat: Text.PlainText
                    // Messages carry what a tool said about a failure: show its beginning wrapped,
                    // rather than the two lines a snackbar usually stops at.
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }

                TextButton {
                    id: copyButton
                    objectName: "messageBarCopyButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    isOnInverseSurface: true
                    // Tab never stops on a bar that goes away by itself; the console has the whole
                    // text as well.
                    focusPolicy: Qt.NoFocus
                    text: qsTr("Copy")
                    onClicked: queue.copyCurrent()
                }
            }
        }
    }
}
