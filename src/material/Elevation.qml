// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// A Material 3 elevation shadow for a rounded rectangle of this item's size: the key and ambient
// shadows of the elevation level, drawn beneath the surface that casts them.
//
// Each blurred shadow is a stack of concentric translucent rounded rectangles whose combined alpha
// follows the Gaussian edge of a CSS box-shadow. Plain rectangles keep it on public Qt Quick API
// (no graphical-effects module, no shaders to compile) and, being geometry rather than a texture,
// stay crisp at any scale factor. The surface above must be opaque: the stacks fill underneath it.
Item {
    id: root

    // 0 to 5; fractional levels blend the neighbouring ones, so a Behavior can animate a change.
    property real level: 1
    property real radius: 0
    property color color: MaterialTheme.shadow

    readonly property real _clamped: Math.max(0, Math.min(5, level))
    readonly property int _lower: Math.min(4, Math.floor(_clamped))
    readonly property real _t: _clamped - _lower

    // Column of material-web's per-level table (key y/blur, ambient y/blur/spread; the key shadow
    // has no spread), blended between the two levels around the current one.
    function _param(column: int): real {
        const table = [[0, 0, 0, 0, 0],
                       [1, 2, 1, 3, 1],
                       [1, 2, 2, 6, 2],
                       [1, 3, 4, 8, 3],
                       [2, 3, 6, 10, 4],
                       [4, 4, 8, 12, 6]]
        const a = table[_lower][column]
        return a + (table[_lower + 1][column] - a) * _t
    }

    // Level 0 casts no shadow; between 0 and 1 the shadow fades in rather than popping up.
    readonly property real _strength: Math.min(1, _clamped)

    ShadowStack {
        offsetY: root._param(2)
        blur: root._param(3)
        spread: root._param(4)
        peak: 0.15 * root._strength
    }

    ShadowStack {
        offsetY: root._param(0)
        blur: root._param(1)
        spread: 0
        peak: 0.3 * root._strength
    }

    component ShadowStack: Item {
        id: stack

        property real offsetY
        property real blur
        property real spread
        property real peak

        // Enough bands that each is at most 1.5 px even for the widest blur used here.
        readonly property int bands: 8

        anchors.fill: parent
        visible: peak > 0

        // Alpha of a CSS blurred edge at signed distance x outside the spread shape: the Gaussian
        // of the blur (sigma = blur / 2) integrated across the edge.
        function coverage(x: real): real {
            if (blur <= 0)
                return x < 0 ? peak : 0
            return peak * 0.5 * stack.erfc(x / (blur / 2) / Math.SQRT2)
        }

        // Abramowitz and Stegun 7.1.26; its 1.5e-7 error is far below one 8-bit step.
        function erfc(z: real): real {
            const s = Math.abs(z)
            const t = 1 / (1 + 0.3275911 * s)
            const poly = t * (0.254829592 + t * (-0.284496736 + t * (1.421413741
                         + t * (-1.453152027 + t * 1.061405429))))
            const e = poly * Math.exp(-s * s)
            return z >= 0 ? e : 2 - e
        }

        // Band i lies inside rectangle i and outside rectangle i + 1 (0 is the outermost); the
        // rectangles cover +/- blur (two sigma) around the spread edge. Coverage c_i in band i
        // comes from stacking: 1 - c_i = (1 - c_{i-1}) (1 - a_i).
        function expansion(i: int): real {
            return blur * (1 - 2 * i / bands)
        }
        function bandAlpha(i: int): real {
            const half = blur / bands
            const inner = stack.coverage(stack.expansion(i) - half)
            const outer = i === 0 ? 0 : stack.coverage(stack.expansion(i - 1) - half)
            return 1 - (1 - inner) / (1 - outer)
        }

        Repeater {
            model: stack.bands

            Rectangle {
                required property int index
                readonly property real grow: stack.spread + stack.expansion(index)

                x: -grow
                y: stack.offsetY - grow
                width: Math.max(0, stack.width + 2 * grow)
                height: Math.max(0, stack.height + 2 * grow)
                radius: Math.max(0, Math.min(root.radius + grow, Math.min(width, height) / 2))
                color: root.color
                opacity: stack.bandAlpha(index)
                antialiasing: true
            }
        }
    }
}
