// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <exception>

// The text form of any failure: our own failures' text form, anything else's what().
[[nodiscard]] QString textFormOf(const std::exception& failure);

// Writes the failure's text form and then the stack of where it was raised to the console. For
// failures that are not our own, the stack of the caller is the best that is left.
void reportFailure(const std::exception& failure);
