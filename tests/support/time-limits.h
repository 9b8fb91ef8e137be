// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>

// How long a test waits for one operation of the app (a listing, a boot, a save) before it fails.
// A listing takes a fraction of a second here; the limit leaves room for a shared machine ten
// times slower, and for the sanitizer build on top, since waiting only costs time when a test fails.
inline constexpr std::chrono::milliseconds operationTimeLimit{120'000};
inline constexpr int operationTimeLimitMs = static_cast<int>(operationTimeLimit.count());
