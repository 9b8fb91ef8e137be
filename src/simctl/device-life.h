// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/command-outcome.h"
#include "simctl/device-command.h"

#include <QString>
#include <qcorotask.h>

#include <chrono>

namespace simctl {

// How long one run of a command that the user asked for may take: an erase of a device that holds
// much takes minutes, a wedged simulator service for ever.
inline constexpr std::chrono::milliseconds defaultCommandTimeLimit = std::chrono::minutes(10);

// Runs a command that the user asked for (see device-command.h), each of its runs in turn, to its
// end even when the window closes. Never throws: a failure becomes an outcome whose message is the
// command's failure prefix and what the tool wrote on its standard error. A run that has not ended
// within the time limit is ended, its processes with it, and the message then names its command line
// and the limit. A command that makes a device gives the new device's identifier, which the tool
// prints. A run that ends with the command's harmless failure counts as done.
QCoro::Task<CommandOutcome> runForUser(DeviceCommand command, std::chrono::milliseconds timeLimit);

// The outcome of a command whose runs a caller of its own makes (the boot, which opens the
// application that shows simulators after them): the command's success when the work ends, its
// failure prefix and what went wrong when the work throws. The work gives what the command's last
// run printed, which names the device that it made.
QCoro::Task<CommandOutcome> outcomeOf(DeviceCommand command, QCoro::Task<QString> work);

} // namespace simctl
