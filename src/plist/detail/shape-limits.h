// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

namespace plist::detail {

// Far beyond any Info.plist, entitlements or device.plist that the tools write, and small enough
// that libplist, which builds and frees its trees by recursion, never runs out of stack or memory.
inline constexpr std::int64_t largestBytes = std::int64_t{8} * 1024 * 1024;
inline constexpr int deepestNesting = 64;
// A binary list may name one object many times; libplist copies it at every mention.
inline constexpr std::int64_t mostValues = 1 << 20;

} // namespace plist::detail
