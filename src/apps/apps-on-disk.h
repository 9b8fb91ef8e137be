// SPDX-License-Identifier: MIT

#pragma once

#include "apps/installed-app.h"

#include <QString>

#include <optional>
#include <vector>

namespace apps {

// The apps that the user installed on the device whose folder this is (<device set>/<udid>), read
// from the files that CoreSimulator keeps in every state of the device, booted or not. Sorted by
// name as a person sorts (case and accents aside), then by bundle identifier and path, so that the
// order is the same at every reading. A broken app is listed as far as it can be read and never
// hides the others.
[[nodiscard]] std::vector<InstalledApp> appsOnDisk(const QString& deviceFolder);

// The app with this bundle identifier as the disk has it now: its containers are looked up again,
// since a rebuilt app gets new ones. Nothing where the device has no such app.
[[nodiscard]] std::optional<InstalledApp> appOnDisk(const QString& deviceFolder,
                                                    const QString& bundleIdentifier);

// The folders whose changes mean that an app came, went or changed: to watch while the list shows.
[[nodiscard]] QStringList foldersToWatch(const QString& deviceFolder);

} // namespace apps
