// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/command-outcome.h"

#include <QString>
#include <qcorotask.h>

namespace simctl {

// Shuts the device with this identifier down.
// Never throws: every failure becomes an outcome whose message starts "Error shutting down
// simulator: ".
QCoro::Task<CommandOutcome> shutdownSimulator(QString udid);

} // namespace simctl
