#pragma once

#include "platform/command-result.h"
#include "simctl/simulator-device.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The one command line that lists the available simulator devices as JSON.
[[nodiscard]] QString listDevicesCommandLine();

// Turns the results of the listing command into the new device list, favourites first.
// Throws a plain Failure ("Failed to fetch simulators: " and the standard error) when the command
// ended with a non-zero exit code, and the reader's FormatFailure or TypeFailure for bad output.
[[nodiscard]] std::vector<SimulatorDevice> devicesFromListingResults(const QList<CommandResult>& results,
                                                                     const QStringList& favoriteSimulators);
