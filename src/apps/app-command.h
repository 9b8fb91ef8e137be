// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/device-command.h"

#include <QObject>
#include <QString>

namespace apps {
Q_NAMESPACE

// The commands that the user runs on an app of a device. Relaunch is a terminate that may find
// nothing to terminate, then a launch. Install puts the .app folder at a path on the device.
enum class AppVerb { Launch, Terminate, Relaunch, Uninstall, Install };
Q_ENUM_NS(AppVerb)

// What the user gave an app's command: the device, the app (its bundle identifier and the name that
// the list shows), and for an install the .app folder.
struct AppRequest {
    QString udid;
    QString bundleIdentifier;
    QString appName;
    QString bundlePath;
};

// The command of each verb: its argument vectors and its wording, in one table, as simctl's device
// commands have theirs.
[[nodiscard]] simctl::DeviceCommand appCommand(AppVerb verb, const AppRequest& request);

// What the tool says where the app does not run: harmless to a terminate that only makes sure of it.
[[nodiscard]] simctl::HarmlessFailure nothingToTerminate();

// Launch, terminate, relaunch and uninstall need a booted device; an install boots one first.
[[nodiscard]] bool needsBootedDevice(AppVerb verb);

} // namespace apps
