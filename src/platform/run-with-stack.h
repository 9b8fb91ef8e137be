// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <functional>

// Runs work on a thread of its own whose stack holds at least stackBytes, and waits for it: for a
// recursion deeper than the caller's stack allows. An exception that the work throws is thrown on
// here. False when no such thread could be started, and the work did not run.
[[nodiscard]] bool runWithStack(std::size_t stackBytes, const std::function<void()>& work);
