// SPDX-License-Identifier: MIT

pragma ComponentBehavior: Bound
import QtQuick
import Velkaro.Material

// A list entry's supporting text: bodyMedium in onSurfaceVariant. Plain text, wrapped wherever it
// must be, so that all of it shows with its blanks and line breaks as they are. The list entry
// speaks for its texts to screen readers (its name and description), so this one stays silent.
Text {
    textFormat: Text.PlainText
    font: MaterialType.bodyMedium
    lineHeightMode: Text.FixedHeight
    lineHeight: MaterialType.bodyMediumLineHeight
    color: MaterialTheme.onSurfaceVariant
    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    Accessible.ignored: true
}
