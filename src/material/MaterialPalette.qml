// SPDX-License-Identifier: MIT

pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick

// Fixed colours of the Material colour palette, as MaterialPalette.<name>. Unlike MaterialTheme's
// roles they do not follow the seed colour: the page asks for these very colours.
QtObject {
    readonly property color red500: "#F44336"
    readonly property color green500: "#4CAF50"
    // Black at 54 % opacity: secondary text on a light surface.
    readonly property color black54: "#8A000000"
}
