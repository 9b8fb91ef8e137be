// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <qcorotask.h>

namespace simctl {

// What a boot ends with: whether it succeeded, and the message that tells the user.
struct BootOutcome {
    bool succeeded = false;
    QString message;
};

// Boots the device with this identifier, then brings up the application that shows simulators.
// Never throws: every failure becomes an outcome whose message starts "Error booting simulator: ".
QCoro::Task<BootOutcome> bootSimulator(QString udid);

} // namespace simctl
