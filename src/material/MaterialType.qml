// SPDX-License-Identifier: MIT

pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick

// The Material 3 type scale used by our components. Roboto where the system has it; otherwise the
// platform's UI font, because macOS ships no Roboto and a stand-in face would look worse than the
// system font. Line heights are separate because a font cannot carry them.
QtObject {
    // The list of families is a JavaScript array, which Qt 6.4's qmllint does not know.
    readonly property string family: Qt.fontFamilies().indexOf("Roboto") >= 0 ? "Roboto" // qmllint disable type
                                                                              : Qt.application.font.family

    readonly property font headlineSmall: Qt.font({ family: family, pixelSize: 24, weight: Font.Normal,
                                                    letterSpacing: 0 })
    readonly property int headlineSmallLineHeight: 32

    readonly property font bodySmall: Qt.font({ family: family, pixelSize: 12, weight: Font.Normal,
                                                letterSpacing: 0.4 })
    readonly property int bodySmallLineHeight: 16

    readonly property font titleLarge: Qt.font({ family: family, pixelSize: 22, weight: Font.Normal,
                                                 letterSpacing: 0 })
    readonly property int titleLargeLineHeight: 28

    readonly property font bodyLarge: Qt.font({ family: family, pixelSize: 16, weight: Font.Normal,
                                                letterSpacing: 0.5 })
    readonly property int bodyLargeLineHeight: 24

    readonly property font bodyMedium: Qt.font({ family: family, pixelSize: 14, weight: Font.Normal,
                                                 letterSpacing: 0.25 })
    readonly property int bodyMediumLineHeight: 20

    readonly property font labelLarge: Qt.font({ family: family, pixelSize: 14, weight: Font.Medium,
                                                 letterSpacing: 0.1 })
    readonly property int labelLargeLineHeight: 20
}
