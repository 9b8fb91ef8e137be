// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

namespace apps {

// What an .app folder's Info.plist (and the entitlements that a simulator build carries beside it)
// says of the app: for the list of a device's apps and for an install.
struct AppBundle {
    QString identifier;             // CFBundleIdentifier
    QString displayName;            // CFBundleDisplayName, else CFBundleName
    QString version;                // CFBundleShortVersionString
    QString build;                  // CFBundleVersion
    QString iconPath;               // the largest PNG of CFBundleIcons / CFBundleIconFiles that exists
    QStringList supportedPlatforms; // CFBundleSupportedPlatforms: "iPhoneSimulator", "iPhoneOS", ...
    QStringList appGroups;          // the app groups that it is entitled to, where it says
    bool isReadable = false;        // its Info.plist was read as a dictionary
};

// The bundle in this .app folder; one that is not readable where the folder holds no Info.plist
// that can be read.
[[nodiscard]] AppBundle readAppBundle(const QString& appFolder);

// Whether the bundle was built for devices and not for the simulator: its platforms name a device
// platform (iPhoneOS, AppleTVOS, WatchOS, XROS) and no simulator one. A bundle that names none is
// given the benefit of the doubt.
[[nodiscard]] bool isBuiltForDevicesOnly(const AppBundle& bundle);

// What people call the devices of a device platform that a bundle names: "iPhone" for iPhoneOS,
// "Apple TV", "Apple Watch", "Apple Vision"; empty for any other platform, a simulator's included.
[[nodiscard]] QString devicesOfPlatform(const QString& platform);

} // namespace apps
