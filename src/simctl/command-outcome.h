// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <exception>

namespace simctl {

// What a command that the user asked for (a boot, an erase) ends with: whether it succeeded, and
// the message that tells the user.
struct CommandOutcome {
    bool succeeded = false;
    QString message;
    // Of a command that makes a device: the new device's identifier, as the tool printed it.
    QString createdUdid;
};

[[nodiscard]] CommandOutcome succeededOutcome(QString message, QString createdUdid = {});

// The outcome of a failure: the prefix, then what the tool wrote on its standard error (empty
// included) when it ran and failed, otherwise the failure's own text.
[[nodiscard]] CommandOutcome failedOutcome(const QString& prefix, const std::exception& failure);

} // namespace simctl
