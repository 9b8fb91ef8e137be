// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// Shows transient messages as a Material 3 snackbar at the bottom of this item, one at a time:
// each stays for `duration` ms, and messages that arrive meanwhile wait their turn in order.
// Fill the window with it; it takes no input, so the page beneath stays usable.
Item {
    id: host

    property int duration: 4000
    // The message on screen, or "" when none is.
    readonly property string currentText: _current
    // Messages waiting behind the current one.
    readonly property int pendingCount: queue.count

    property string _current

    // Queues text; it shows at once when no other message is on screen. An empty text is ignored.
    function show(text: string) {
        if (text === "")
            return
        queue.append({ message: text })
        if (_current === "")
            _advance()
    }

    // Takes the current message away early; the next queued one follows.
    function dismiss() {
        _advance()
    }

    function _advance() {
        if (queue.count === 0) {
            _current = ""
            timer.stop()
            return
        }
        _current = queue.get(0).message
        queue.remove(0)
        bar.text = _current
        timer.restart()
        appear.restart()
    }

    ListModel {
        id: queue
    }

    Timer {
        id: timer
        objectName: "messageBarTimer"
        interval: host.duration
        onTriggered: host._advance()
    }

    Item {
        id: bar
        objectName: "messageBar"

        // The message shown, kept while the bar fades out after it.
        property string text

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        width: Math.min(parent.width - 24, 600)
        height: Math.max(48, (barLook.object as Item)?.implicitHeight ?? 0)
        opacity: host._current !== "" ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: host._current !== "" ? 150 : 75 }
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

        // What the bar looks like, built with the first message (a window that never shows one
        // never pays for its shadow and its text) and kept from then on.
        Instantiator {
            id: barLook
            active: host._current !== "" || barLook.object !== null

            Item {
                parent: bar
                anchors.fill: parent
                implicitHeight: barText.implicitHeight + 28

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
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: bar.text
                    font: MaterialType.bodyMedium
                    lineHeightMode: Text.FixedHeight
                    lineHeight: MaterialType.bodyMediumLineHeight
                    color: MaterialTheme.inverseOnSurface
                    // A message quotes what a tool said, markup characters and all: never read it as
                    // markup.
                    textFormat: Text.PlainText
                    // Messages carry what a tool said about a failure: show all of it, wrapped,
                    // rather than the two lines a snackbar usually stops at.
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }
            }
        }
    }
}
