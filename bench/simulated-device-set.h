// SPDX-License-Identifier: MIT

#pragma once

#include "support/simulated-tools.h"

#include <QList>
#include <QString>

#include <utility>

// The simulated tools' device set on disk, for the benchmarks of the app following it, under the
// variables that support/simulated-tools.h gives.

// Makes the device set that the tools use under these variables, with their default devices, by
// listing once. Throws std::runtime_error when the listing fails.
void makeDeviceSet(const QList<std::pair<QString, QString>>& toolsEnvironment);

// Rewrites the device's device.plist with this state (CoreSimulator's code) as the tools do: whole,
// into a temporary file in the device's folder that is renamed over it, so that the rename is the
// moment the change is on disk. Throws std::runtime_error when it cannot.
void writeDeviceState(const QString& setFolder, const QString& udid, int stateCode);

// CoreSimulator's codes for the states that the benchmarks switch between.
inline constexpr int shutdownStateCode = 1;
inline constexpr int bootedStateCode = 3;
