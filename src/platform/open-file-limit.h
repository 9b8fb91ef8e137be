// SPDX-License-Identifier: MIT

#pragma once

#include <sys/resource.h>

// How many files and sockets the application may hold open at once (RLIMIT_NOFILE). Every command
// that it runs takes three descriptors while it runs; an app started from the Finder gets launchd's
// soft limit, 256, far below the hard limit that the system would grant on asking.
namespace open_file_limit {

// The most that is asked for: macOS's OPEN_MAX, above which setrlimit fails there when the hard
// limit is unlimited.
inline constexpr rlim_t mostAskedFor = 10240;

// The soft limit worth asking for, given the soft and hard limits in force: the hard limit, at
// most mostAskedFor, and never less than the soft limit already granted.
[[nodiscard]] rlim_t raisedSoftLimit(rlim_t soft, rlim_t hard);

// Raises this process's soft limit to raisedSoftLimit() of its limits now; never lowers it. Where
// the system refuses, says why in one console line and leaves the limit as it was: the app works
// on, with fewer commands at a time. Returns whether the limit is now the raised one.
bool raiseSoftLimit();

} // namespace open_file_limit
