// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/command-outcome.h"

#include <QString>
#include <qcorotask.h>

namespace simctl {

// The commands of a device's life that the user asks for: each runs "xcrun simctl" with the
// identifier and any name as arguments of their own, and finishes even when the window closes.
// None throws: a failure becomes an outcome whose message is the prefix ("Error erasing simulator: ")
// and what the tool wrote on its standard error. A command that makes a device gives the new
// device's identifier, which the tool prints.
QCoro::Task<CommandOutcome> shutdownSimulator(const QString& udid);
QCoro::Task<CommandOutcome> renameSimulator(const QString& udid, const QString& name);
QCoro::Task<CommandOutcome> cloneSimulator(QString udid, QString name);
// The tool refuses to erase a booted device: such a device is shut down first.
QCoro::Task<CommandOutcome> eraseSimulator(QString udid, bool isBooted);
QCoro::Task<CommandOutcome> deleteSimulator(const QString& udid);
QCoro::Task<CommandOutcome> createSimulator(QString name, QString deviceTypeIdentifier,
                                            QString runtimeIdentifier);
QCoro::Task<CommandOutcome> deleteUnavailableSimulators();

} // namespace simctl
