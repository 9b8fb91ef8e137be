// SPDX-License-Identifier: MIT

#include "simctl/device-life.h"

#include "platform/command-runner.h"

namespace simctl {

namespace {

// Runs one command and gives what it printed, trimmed. Throws what the run throws.
QCoro::Task<QString> printedBy(CommandRunner& runner, CommandLine command)
{
    const CommandResult result = co_await runner.run(std::move(command));
    co_return result.standardOutput().trimmed();
}

QCoro::Task<QString> runInTurn(std::vector<CommandLine> runs, std::chrono::milliseconds timeLimit)
{
    // The user asked for it: closing the window does not take it back.
    CommandRunner runner(CommandRunner::AtQuit::LetCommandFinish);
    runner.setTimeLimit(timeLimit);
    QString printed;
    for (CommandLine& run : runs)
        printed = co_await printedBy(runner, std::move(run));
    co_return printed;
}

} // namespace

QCoro::Task<CommandOutcome> runForUser(DeviceCommand command, std::chrono::milliseconds timeLimit)
{
    std::vector<CommandLine> runs = std::move(command.runs);
    return outcomeOf(std::move(command), runInTurn(std::move(runs), timeLimit));
}

QCoro::Task<CommandOutcome> outcomeOf(DeviceCommand command, QCoro::Task<QString> work)
{
    try {
        const QString printed = co_await std::move(work);
        co_return succeededOutcome(command.successMessage(printed),
                                   command.makesDevice ? printed : QString());
    } catch (const std::exception& failure) {
        co_return failedOutcome(command.failurePrefix, failure);
    }
}

} // namespace simctl
