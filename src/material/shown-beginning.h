// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringView>

// A text as a message shows it: short enough to lay out at once and to read at a glance, however
// much a tool wrote. The whole text goes elsewhere (the console, the clipboard).
namespace shown_beginning {

// At most this many lines and this many UTF-16 code units, the ellipsis aside.
constexpr qsizetype lineLimit = 4;
constexpr qsizetype characterLimit = 300;

// The text itself when it fits in lineLimit lines (a final line break starts no line) and
// characterLimit code units; otherwise its beginning up to whichever limit comes first, without
// the line break it ends at, followed by "…". The cut never falls inside a surrogate pair, and a
// line's CR LF goes with the line break. Reads no further than the limits, so a text of megabytes
// costs no more than a short one.
[[nodiscard]] QString of(QStringView text);

} // namespace shown_beginning
