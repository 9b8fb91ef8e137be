// SPDX-License-Identifier: MIT

#include "simctl/simulator-shutdown.h"

#include "platform/command-runner.h"
#include "platform/failure.h"
#include "simctl/simctl-command-line.h"

namespace simctl {

namespace {

CommandLine shutdownCommand(const QString& udid)
{
    return simctlCommandLine({QStringLiteral("shutdown"), udid});
}

} // namespace

QCoro::Task<CommandOutcome> shutdownSimulator(QString udid)
{
    try {
        // The user asked for it: closing the window does not take it back.
        CommandRunner runner(CommandRunner::AtQuit::LetCommandFinish);
        const QList<CommandResult> results = co_await runner.run(shutdownCommand(udid));
        if (results.isEmpty())
            throw Failure(
                QStringLiteral("Failed to shut down simulator: the shutdown command gave no result"));
        if (results.constFirst().exitCode != 0)
            throw Failure(QStringLiteral("Failed to shut down simulator: ") +
                          results.constFirst().standardError());
        co_return succeededOutcome(QStringLiteral("Successfully shut down simulator with UUID: ") + udid);
    } catch (const std::exception& failure) {
        co_return failedOutcome(QStringLiteral("Error shutting down simulator: "), failure);
    }
}

} // namespace simctl
