// SPDX-License-Identifier: MIT

#include "apps/app-command.h"

#include "simctl/simctl-command-line.h"

#include <QFileInfo>
#include <QStringList>

namespace apps {

namespace {

// The app as the user knows it: the name that the list shows, else its bundle identifier, else (an
// install of a bundle that names itself nowhere) its folder's name.
QString appNamed(const AppRequest& request)
{
    if (!request.appName.isEmpty())
        return request.appName;
    if (!request.bundleIdentifier.isEmpty())
        return request.bundleIdentifier;
    return QFileInfo(request.bundlePath).fileName();
}

// A command on one app of a device: "Successfully <done> “<app>” on simulator with UUID: …", or
// "Error <doing> “<app>”: " and what the tool said; "<A run> of “<app>” is already running." while
// it runs.
simctl::DeviceCommand onApp(const AppRequest& request, std::vector<CommandLine> runs, const QString& done,
                            const QString& doing, const QString& aRun)
{
    const QString app = appNamed(request);
    simctl::DeviceCommand command;
    command.runs = std::move(runs);
    command.success = QStringLiteral("Successfully %1 “%2” on simulator with UUID: ").arg(done, app);
    command.failurePrefix = QStringLiteral("Error %1 “%2”: ").arg(doing, app);
    command.udid = request.udid;
    command.alreadyRunning = QStringLiteral("%1 of “%2” is already running.").arg(aRun, app);
    return command;
}

CommandLine onDevice(const QString& word, const QString& udid, const QString& target)
{
    return simctl::simctlCommandLine({word, udid, target});
}

simctl::DeviceCommand relaunch(const AppRequest& request)
{
    const QString& id = request.bundleIdentifier;
    simctl::DeviceCommand command = onApp(request,
                                          {onDevice(QStringLiteral("terminate"), request.udid, id),
                                           onDevice(QStringLiteral("launch"), request.udid, id)},
                                          QStringLiteral("relaunched"), QStringLiteral("relaunching"),
                                          QStringLiteral("A relaunch"));
    command.harmlessFailure = nothingToTerminate();
    return command;
}

} // namespace

simctl::HarmlessFailure nothingToTerminate()
{
    // NSPOSIXErrorDomain's ESRCH, whose code is the tool's exit status.
    return simctl::HarmlessFailure{3, QStringLiteral("found nothing to terminate")};
}

simctl::DeviceCommand appCommand(AppVerb verb, const AppRequest& request)
{
    const QString& udid = request.udid;
    const QString& id = request.bundleIdentifier;
    switch (verb) {
    case AppVerb::Launch:
        return onApp(request, {onDevice(QStringLiteral("launch"), udid, id)}, QStringLiteral("launched"),
                     QStringLiteral("launching"), QStringLiteral("A launch"));
    case AppVerb::Terminate:
        return onApp(request, {onDevice(QStringLiteral("terminate"), udid, id)}, QStringLiteral("terminated"),
                     QStringLiteral("terminating"), QStringLiteral("A termination"));
    case AppVerb::Relaunch:
        return relaunch(request);
    case AppVerb::Uninstall:
        return onApp(request, {onDevice(QStringLiteral("uninstall"), udid, id)}, QStringLiteral("uninstalled"),
                     QStringLiteral("uninstalling"), QStringLiteral("An uninstall"));
    case AppVerb::Install:
        return onApp(request, {onDevice(QStringLiteral("install"), udid, request.bundlePath)},
                     QStringLiteral("installed"), QStringLiteral("installing"), QStringLiteral("An install"));
    }
    Q_UNREACHABLE();
    return {};
}

bool needsBootedDevice(AppVerb verb)
{
    // The tool refuses each of them on a device that is not booted ("Unable to lookup in current
    // state: Shutdown").
    switch (verb) {
    case AppVerb::Launch:
    case AppVerb::Terminate:
    case AppVerb::Relaunch:
    case AppVerb::Uninstall:
    case AppVerb::Install:
        return true;
    }
    Q_UNREACHABLE();
    return true;
}

} // namespace apps
