// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <exception>

namespace simctl {

// What a command that the user asked for (a boot, a shutdown) ends with: whether it succeeded, and
// the message that tells the user.
struct CommandOutcome {
    bool succeeded = false;
    QString message;
};

// The outcome of a failure: the prefix, then what the tool wrote on its standard error (empty
// included) when it ran and failed, otherwise the failure's own text.
[[nodiscard]] CommandOutcome failedOutcome(const QString& prefix, const std::exception& failure);

} // namespace simctl
