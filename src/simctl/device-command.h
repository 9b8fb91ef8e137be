// SPDX-License-Identifier: MIT

#pragma once

#include "platform/command-line.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace simctl {
Q_NAMESPACE

// The commands that the user runs on a device or on the device set. Each verb is the one name of its
// command at every layer: the page's commands take it, and QML chooses a command by it
// (DeviceVerb.Rename). Remove is the tool's "delete", a word that C++ keeps for itself.
enum class DeviceVerb { Boot, ShutDown, Rename, Duplicate, Erase, Remove, Create, RemoveUnavailable };
Q_ENUM_NS(DeviceVerb)

// What the user gave a command: the device, and what the page knows of it (its state, the name that
// the list shows), or the new name of a rename or a duplicate; a create gives the new device's name,
// device type and runtime.
struct DeviceRequest {
    QString udid;
    bool isBooted = false;
    QString listedName;
    QString name;
    QString deviceTypeIdentifier;
    QString runtimeIdentifier;
};

// A failure that a run may end with and still count as done: the tool's exit code, and a text of
// what it wrote on its standard error.
struct HarmlessFailure {
    int exitCode = 0;
    QString saying;
};

// A command as the tool runs it and as the user hears of it.
struct DeviceCommand {
    // Run in turn, each with its words as arguments of their own; the first that fails ends it.
    std::vector<CommandLine> runs;
    // Told when every run succeeded, followed by the identifier of the device that it names.
    QString success;
    // Told when a run failed, followed by what the tool said.
    QString failurePrefix;
    // The device that it works on; empty for one that works on none in particular.
    QString udid;
    // Its last run makes a device and prints the new device's identifier.
    bool makesDevice = false;
    // Told instead of a second run of the same command on the same device while the first runs; empty
    // for a command that may run beside itself (a boot, one on no device in particular).
    QString alreadyRunning;
    // A failure that counts as done for whichever of its runs ends with it (a terminate before a
    // launch that finds nothing to terminate); none for most commands.
    std::optional<HarmlessFailure> harmlessFailure;

    // The success, naming the device that the command works on or, where it works on none, the one
    // that it made.
    [[nodiscard]] QString successMessage(const QString& madeUdid) const
    {
        return success + (udid.isEmpty() && makesDevice ? madeUdid : udid);
    }
};

// The command of each verb: its argument vectors and its wording, in one table. An erase of a
// booted device shuts it down first, since the tool refuses to erase a booted one.
[[nodiscard]] DeviceCommand deviceCommand(DeviceVerb verb, const DeviceRequest& request);

// A rename, a duplicate and a create need a name with more than blanks.
[[nodiscard]] bool needsName(DeviceVerb verb);

} // namespace simctl
