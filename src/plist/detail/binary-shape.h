// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArrayView>

namespace plist::detail {

// Whether these bytes, which begin as a binary property list does, hold a well-formed list of
// objects whose tree, once every mention of an object is copied out, is no deeper than
// deepestNesting and holds no more than mostValues values, and whose dictionaries' keys are strings
// without a NUL. Runs in time linear in the bytes, whatever they hold (cycles and shared objects
// included).
[[nodiscard]] bool binaryShapeWithinLimits(QByteArrayView bytes);

} // namespace plist::detail
