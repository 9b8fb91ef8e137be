// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace apps {

// An app group's shared container on a device.
struct AppGroupContainer {
    QString identifier; // "group.com.example.shared"
    QString path;
};

// One app that the user installed on a device, as its files on disk tell it. An app whose files are
// broken or half-written (an install in progress) holds what could be read: isComplete is false, and
// its name falls back to its bundle's folder name.
struct InstalledApp {
    QString bundleIdentifier; // CFBundleIdentifier, else the container's MCMMetadataIdentifier
    QString displayName;      // CFBundleDisplayName, else CFBundleName, else the .app folder's name
    QString version;          // CFBundleShortVersionString; empty where the bundle gives none
    QString build;            // CFBundleVersion
    QString bundlePath;       // the .app folder
    QString bundleContainer;  // data/Containers/Bundle/Application/<UUID>
    QString dataContainer;    // data/Containers/Data/Application/<UUID>; empty where none was found
    std::vector<AppGroupContainer> groupContainers;
    QString iconPath; // a PNG of the bundle's icon; empty where none exists
    bool isComplete = true;
};

} // namespace apps
