// SPDX-License-Identifier: MIT

#include "apps/apps-on-disk.h"

namespace apps {

std::vector<InstalledApp> appsOnDisk(const QString& deviceFolder)
{
    Q_UNUSED(deviceFolder);
    return {};
}

std::optional<InstalledApp> appOnDisk(const QString& deviceFolder, const QString& bundleIdentifier)
{
    Q_UNUSED(deviceFolder);
    Q_UNUSED(bundleIdentifier);
    return std::nullopt;
}

QStringList foldersToWatch(const QString& deviceFolder)
{
    Q_UNUSED(deviceFolder);
    return {};
}

} // namespace apps
