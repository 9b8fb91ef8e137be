// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArrayView>

namespace plist::detail {

// Whether the arrays and dictionaries of this XML property list nest no deeper than deepestNesting
// and close as they open, and whether it names no NUL character. Comments, CDATA sections,
// declarations and processing instructions are skipped as libplist skips them, so that no markup
// hidden in them can hide a level from the count.
[[nodiscard]] bool xmlShapeWithinLimits(QByteArrayView bytes);

} // namespace plist::detail
