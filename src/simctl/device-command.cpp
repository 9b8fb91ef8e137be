// SPDX-License-Identifier: MIT

#include "simctl/device-command.h"

#include "simctl/simctl-command-line.h"

#include <QStringList>

namespace simctl {

namespace {

// A command on one device: "Successfully <done> simulator with UUID: …", or "Error <doing>
// simulator: " and what the tool said.
DeviceCommand onDevice(const QString& udid, QStringList arguments, const QString& done, const QString& doing)
{
    DeviceCommand command;
    command.runs.push_back(simctlCommandLine(std::move(arguments)));
    // The closing blank matters: successMessage() joins the identifier straight onto this text.
    command.success = QStringLiteral("Successfully %1 simulator with UUID: ").arg(done);
    command.failurePrefix = QStringLiteral("Error %1 simulator: ").arg(doing);
    // Empty for a create, which is what lets successMessage() name the device that was made
    // instead.
    command.udid = udid;
    return command;
}

// One run at a time on a device: "An erase of <the device's listed name> is already running.", or of
// its identifier where the list does not show it.
DeviceCommand oneAtATime(DeviceCommand command, const QString& what, const DeviceRequest& request)
{
    const QString device = request.listedName.isEmpty() ? request.udid : request.listedName;
    // Both values go in with one arg() call, so a device that the user named "%2" keeps its name;
    // chained calls would replace the marker inside it.
    command.alreadyRunning = QStringLiteral("%1 of %2 is already running.").arg(what, device);
    return command;
}

// Marks a command whose last run prints a new device's identifier; outcomeOf() hands that text on
// only when this is set.
DeviceCommand makingDevice(DeviceCommand command)
{
    command.makesDevice = true;
    return command;
}

DeviceCommand erase(const DeviceRequest& request)
{
    DeviceCommand erase = onDevice(request.udid, {QStringLiteral("erase"), request.udid},
                                   QStringLiteral("erased"), QStringLiteral("erasing"));
    // Runs go in order and the first failure ends the command, so the shutdown has to stand in
    // front. If it fails, the erase never starts, and the user still reads "Error erasing
    // simulator: " before the reason.
    if (request.isBooted)
        erase.runs.insert(erase.runs.begin(), simctlCommandLine({QStringLiteral("shutdown"), request.udid}));
    return erase;
}

// Works on no device, so it leaves udid empty and makesDevice false: successMessage() then adds
// nothing, and the text can end without a colon. With alreadyRunning empty too, it may run beside
// itself.
DeviceCommand removeUnavailable()
{
    DeviceCommand command;
    command.runs.push_back(simctlCommandLine({QStringLiteral("delete"), QStringLiteral("unavailable")}));
    command.success = QStringLiteral("Successfully deleted unavailable simulators");
    command.failurePrefix = QStringLiteral("Error deleting unavailable simulators: ");
    return command;
}

} // namespace

// Which fields of the request count depends on the verb: a rename and a duplicate read the name, a
// create reads the name, type and runtime but not the udid, and removing the unavailable devices
// reads none.
DeviceCommand deviceCommand(DeviceVerb verb, const DeviceRequest& request)
{
    const QString& udid = request.udid;
    switch (verb) {
    // Not wrapped in oneAtATime(), so alreadyRunning stays empty and a second boot is not held
    // back.
    case DeviceVerb::Boot:
        return onDevice(udid, {QStringLiteral("boot"), udid, QStringLiteral("--arch=x86_64")},
                        QStringLiteral("booted"), QStringLiteral("booting"));
    case DeviceVerb::ShutDown:
        return oneAtATime(onDevice(udid, {QStringLiteral("shutdown"), udid}, QStringLiteral("shut down"),
                                   QStringLiteral("shutting down")),
                          QStringLiteral("A shutdown"), request);
    case DeviceVerb::Rename:
        return oneAtATime(onDevice(udid, {QStringLiteral("rename"), udid, request.name},
                                   QStringLiteral("renamed"), QStringLiteral("renaming")),
                          QStringLiteral("A rename"), request);
    // The udid is that of the source, so the success message names the source, while the outcome
    // carries the copy's identifier.
    case DeviceVerb::Duplicate:
        return oneAtATime(makingDevice(onDevice(udid, {QStringLiteral("clone"), udid, request.name},
                                                QStringLiteral("duplicated"), QStringLiteral("duplicating"))),
                          QStringLiteral("A duplication"), request);
    case DeviceVerb::Erase:
        return oneAtATime(erase(request), QStringLiteral("An erase"), request);
    case DeviceVerb::Remove:
        return oneAtATime(onDevice(udid, {QStringLiteral("delete"), udid}, QStringLiteral("deleted"),
                                   QStringLiteral("deleting")),
                          QStringLiteral("A deletion"), request);
    case DeviceVerb::Create:
        // Its success names the device that it made, which the tool prints.
        return makingDevice(onDevice(
            {},
            {QStringLiteral("create"), request.name, request.deviceTypeIdentifier, request.runtimeIdentifier},
            QStringLiteral("created"), QStringLiteral("creating")));
    case DeviceVerb::RemoveUnavailable:
        return removeUnavailable();
    }
    // Each verb returns above, so only a value outside the enumeration could get here. Without a
    // default label, the compiler can warn when a new verb has no case.
    Q_UNREACHABLE();
    return {};
}

bool needsName(DeviceVerb verb)
{
    // These are the verbs whose arguments include request.name; a new verb that passes it belongs
    // here too.
    return verb == DeviceVerb::Rename || verb == DeviceVerb::Duplicate || verb == DeviceVerb::Create;
}

} // namespace simctl
