// SPDX-License-Identifier: MIT

pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick

// The Material Icons font, embedded in the module at build time and registered by the module's
// plugin (material-icons-font.h), and the code points we draw. Code points are those of the
// "Material Icons" (Regular) font; other icon fonts number them differently.
QtObject {
    readonly property string family: "Material Icons"

    readonly property string refresh: "\ue5d5"
    readonly property string favorite: "\ue87d"
    readonly property string favoriteBorder: "\ue87e"
    readonly property string search: "\ue8b6"
    readonly property string close: "\ue5cd"
    readonly property string contentCopy: "\ue14d"
    readonly property string moreVert: "\ue5d4"
    readonly property string add: "\ue145"
    readonly property string arrowDropDown: "\ue5c5"
    readonly property string arrowBack: "\ue5c4"
    readonly property string playArrow: "\ue037"
    readonly property string apps: "\ue5c3"
}
