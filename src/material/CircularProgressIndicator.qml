// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// Material 3 indeterminate circular progress indicator: a 4 px primary arc, 40 px across in a 48 px
// box, that grows from 10 to 280 degrees and shrinks back every 1333 ms while the whole indicator
// turns once every 1568 ms. Each grow-and-shrink leaves the arc 270 degrees further on, so four of
// them bring it back to where it started and the loop has no seam. Given another size, the arc,
// its padding and its stroke keep their proportions to the box, as Material's own sizes do.
Item {
    id: indicator

    property bool running: true
    property color color: MaterialTheme.primary

    implicitWidth: 48
    implicitHeight: 48

    readonly property real _scale: Math.min(width, height) / 48

    Accessible.role: Accessible.ProgressBar
    Accessible.name: qsTr("Loading")

    Item {
        id: spinner
        anchors.centerIn: parent
        width: 40 * indicator._scale
        height: 40 * indicator._scale

        property real head: 0
        property real tail: 0
        property real turn: 0

        // Each grow-and-shrink leaves the arc 270 degrees on from where it started.
        function startNextArc() {
            spinner.turn = (spinner.turn + 270) % 360
            spinner.head = 0
            spinner.tail = 0
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1568
            loops: Animation.Infinite
            running: indicator.running && indicator.visible
        }

        SequentialAnimation {
            loops: Animation.Infinite
            running: indicator.running && indicator.visible

            NumberAnimation {
                target: spinner; property: "head"; from: 0; to: 270; duration: 666
                easing.type: Easing.BezierSpline; easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
            }
            NumberAnimation {
                target: spinner; property: "tail"; from: 0; to: 270; duration: 667
                easing.type: Easing.BezierSpline; easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
            }
            ScriptAction {
                script: spinner.startNextArc()
            }
        }

        ArcStroke {
            anchors.fill: parent
            color: indicator.color
            strokeWidth: 4 * indicator._scale
            startAngle: -90 + spinner.turn + spinner.tail
            sweepAngle: 10 + spinner.head - spinner.tail
        }
    }
}
