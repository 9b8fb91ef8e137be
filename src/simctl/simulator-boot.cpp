// SPDX-License-Identifier: MIT

#include "simctl/simulator-boot.h"

#include "platform/command-failure.h"
#include "platform/command-runner.h"
#include "platform/failure.h"
#include "simctl/device-command.h"
#include "simctl/device-life.h"

#include <QUrl>

namespace simctl {

namespace {

CommandLine openSimulatorCommand()
{
    return CommandLine{QStringLiteral("open"), {QStringLiteral("-a"), QStringLiteral("Simulator")}};
}

// Since Xcode 27 there is no Simulator application: its window lives in Device Hub, which opens on
// a device through its URL scheme.
CommandLine openDeviceHubCommand(const QString& udid)
{
    return CommandLine{
        QStringLiteral("open"),
        {QStringLiteral("devices://device/open?id=") + QString::fromLatin1(QUrl::toPercentEncoding(udid))}};
}

QCoro::Task<> openSimulatorApplication(CommandRunner& runner, QString udid)
{
    std::exception_ptr simulatorFailure;
    try {
        co_await runner.run(openSimulatorCommand());
        co_return;
    } catch (const CommandFailure&) {
        simulatorFailure = std::current_exception();
    }
    // When Device Hub cannot open either, the user hears about the command that the boot asked for.
    try {
        co_await runner.run(openDeviceHubCommand(udid));
    } catch (const CommandFailure&) {
        std::rethrow_exception(simulatorFailure);
    }
}

// The boot, then the application; the boot's result is looked at once the application is up.
QCoro::Task<QString> bootThenOpen(CommandLine boot, QString udid)
{
    // The user asked for the boot: closing the window does not take it back.
    CommandRunner runner(CommandRunner::AtQuit::LetCommandFinish);
    const CommandResult result = co_await runner.run(std::move(boot));
    co_await openSimulatorApplication(runner, udid);
    if (result.exitCode != 0)
        throw Failure(QStringLiteral("Failed to boot simulator: ") + result.standardError());
    co_return QString();
}

} // namespace

QCoro::Task<CommandOutcome> bootSimulator(QString udid)
{
    DeviceRequest request;
    request.udid = udid;
    DeviceCommand boot = deviceCommand(DeviceVerb::Boot, request);
    CommandLine bootRun = boot.runs.front();
    return outcomeOf(std::move(boot), bootThenOpen(std::move(bootRun), std::move(udid)));
}

} // namespace simctl
