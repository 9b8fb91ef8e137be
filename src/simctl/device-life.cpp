// SPDX-License-Identifier: MIT

#include "simctl/device-life.h"

#include "platform/command-runner.h"
#include "simctl/simctl-command-line.h"

namespace simctl {

namespace {

// Runs the command for the user and gives what it printed, trimmed. The user asked for it: closing
// the window does not take it back.
QCoro::Task<QString> runForUser(CommandLine command)
{
    CommandRunner runner(CommandRunner::AtQuit::LetCommandFinish);
    const CommandResult result = co_await runner.run(std::move(command));
    co_return result.standardOutput().trimmed();
}

QString successfully(const QString& done, const QString& udid)
{
    return QStringLiteral("Successfully %1 simulator with UUID: %2").arg(done, udid);
}

CommandLine renameCommand(const QString& udid, const QString& name)
{
    return simctlCommandLine({QStringLiteral("rename"), udid, name});
}

CommandLine cloneCommand(const QString& udid, const QString& name)
{
    return simctlCommandLine({QStringLiteral("clone"), udid, name});
}

CommandLine shutdownCommand(const QString& udid)
{
    return simctlCommandLine({QStringLiteral("shutdown"), udid});
}

CommandLine eraseCommand(const QString& udid)
{
    return simctlCommandLine({QStringLiteral("erase"), udid});
}

CommandLine deleteCommand(const QString& udid)
{
    return simctlCommandLine({QStringLiteral("delete"), udid});
}

CommandLine createCommand(const QString& name, const QString& deviceType, const QString& runtime)
{
    return simctlCommandLine({QStringLiteral("create"), name, deviceType, runtime});
}

CommandLine deleteUnavailableCommand()
{
    return simctlCommandLine({QStringLiteral("delete"), QStringLiteral("unavailable")});
}

// The outcome of one command on a device: "Successfully <done> simulator with UUID: …", or the
// failure's prefix and what the tool said.
QCoro::Task<CommandOutcome> outcomeOnDevice(CommandLine command, QString udid, QString done,
                                            QString failurePrefix)
{
    try {
        co_await runForUser(std::move(command));
        co_return succeededOutcome(successfully(done, udid));
    } catch (const std::exception& failure) {
        co_return failedOutcome(failurePrefix, failure);
    }
}

} // namespace

QCoro::Task<CommandOutcome> shutdownSimulator(const QString& udid)
{
    return outcomeOnDevice(shutdownCommand(udid), udid, QStringLiteral("shut down"),
                           QStringLiteral("Error shutting down simulator: "));
}

QCoro::Task<CommandOutcome> renameSimulator(const QString& udid, const QString& name)
{
    return outcomeOnDevice(renameCommand(udid, name), udid, QStringLiteral("renamed"),
                           QStringLiteral("Error renaming simulator: "));
}

QCoro::Task<CommandOutcome> cloneSimulator(QString udid, QString name)
{
    try {
        const QString created = co_await runForUser(cloneCommand(udid, name));
        co_return succeededOutcome(successfully(QStringLiteral("duplicated"), udid), created);
    } catch (const std::exception& failure) {
        co_return failedOutcome(QStringLiteral("Error duplicating simulator: "), failure);
    }
}

QCoro::Task<CommandOutcome> eraseSimulator(QString udid, bool isBooted)
{
    try {
        if (isBooted)
            co_await runForUser(shutdownCommand(udid));
        co_await runForUser(eraseCommand(udid));
        co_return succeededOutcome(successfully(QStringLiteral("erased"), udid));
    } catch (const std::exception& failure) {
        co_return failedOutcome(QStringLiteral("Error erasing simulator: "), failure);
    }
}

QCoro::Task<CommandOutcome> deleteSimulator(const QString& udid)
{
    return outcomeOnDevice(deleteCommand(udid), udid, QStringLiteral("deleted"),
                           QStringLiteral("Error deleting simulator: "));
}

QCoro::Task<CommandOutcome> createSimulator(QString name, QString deviceTypeIdentifier,
                                            QString runtimeIdentifier)
{
    try {
        const QString created =
            co_await runForUser(createCommand(name, deviceTypeIdentifier, runtimeIdentifier));
        co_return succeededOutcome(successfully(QStringLiteral("created"), created), created);
    } catch (const std::exception& failure) {
        co_return failedOutcome(QStringLiteral("Error creating simulator: "), failure);
    }
}

QCoro::Task<CommandOutcome> deleteUnavailableSimulators()
{
    try {
        co_await runForUser(deleteUnavailableCommand());
        co_return succeededOutcome(QStringLiteral("Successfully deleted unavailable simulators"));
    } catch (const std::exception& failure) {
        co_return failedOutcome(QStringLiteral("Error deleting unavailable simulators: "), failure);
    }
}

} // namespace simctl
