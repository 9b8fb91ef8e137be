// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>

#include <utility>

// The simulated tools' device set on disk, for the benchmarks of the app following it.

// The simulated developer tools first on PATH, with their device set under `home`, where the app
// looks for one, as on a Mac with Xcode.
[[nodiscard]] QList<std::pair<QString, QString>> simulatedToolsWithSetInHome(const QString& home);

// The simulated developer tools first on PATH, with their device set in `setFolder`, where the app
// does not look: an app under these variables finds no set and watches nothing.
[[nodiscard]] QList<std::pair<QString, QString>> simulatedToolsWithSetIn(const QString& setFolder);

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
