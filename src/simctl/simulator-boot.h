// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/command-outcome.h"

#include <QString>
#include <qcorotask.h>

namespace simctl {

// Boots the device with this identifier, then brings up the application that shows simulators.
// Never throws: every failure becomes an outcome whose message starts "Error booting simulator: ".
QCoro::Task<CommandOutcome> bootSimulator(QString udid);

} // namespace simctl
