// SPDX-License-Identifier: MIT

#include "simctl/device-life.h"

#include "platform/command-failure.h"
#include "platform/command-runner.h"

namespace simctl {

namespace {

// A failure that carries no result is never harmless. Otherwise both the exit code and the text
// must match, since one exit code can stand for several failures.
bool isHarmless(const CommandFailure& failure, const std::optional<HarmlessFailure>& harmless)
{
    const std::optional<CommandResult>& result = failure.result();
    return harmless && result && result->exitCode == harmless->exitCode &&
           result->standardError().contains(harmless->saying);
}

// Runs one command and gives what it printed, trimmed; nothing after a harmless failure. Throws
// what the run throws otherwise.
QCoro::Task<QString> printedBy(CommandRunner& runner, CommandLine command, std::optional<HarmlessFailure> harmless)
{
    try {
        const CommandResult result = co_await runner.run(std::move(command));
        co_return result.standardOutput().trimmed();
    } catch (const CommandFailure& failure) {
        if (!isHarmless(failure, harmless))
            throw;
    }
    co_return QString();
}

// Takes its arguments by value, since a coroutine can outlive the caller's variables. One runner
// serves all the runs.
QCoro::Task<QString> runInTurn(std::vector<CommandLine> runs, std::optional<HarmlessFailure> harmless,
                               std::chrono::milliseconds timeLimit)
{
    // The user asked for it: closing the window does not take it back.
    CommandRunner runner(CommandRunner::AtQuit::LetCommandFinish);
    runner.setTimeLimit(timeLimit);
    // Each run overwrites this, so only the last one's output is given: for a shutdown and an
    // erase, that of the erase.
    QString printed;
    for (CommandLine& run : runs)
        printed = co_await printedBy(runner, std::move(run), harmless);
    co_return printed;
}

} // namespace

QCoro::Task<CommandOutcome> runForUser(DeviceCommand command, std::chrono::milliseconds timeLimit)
{
    // Taken out before the command itself is moved: the order in which a call's arguments are
    // evaluated is not fixed, so reading them inside the call below could find them already gone.
    std::vector<CommandLine> runs = std::move(command.runs);
    std::optional<HarmlessFailure> harmless = command.harmlessFailure;
    return outcomeOf(std::move(command), runInTurn(std::move(runs), std::move(harmless), timeLimit));
}

QCoro::Task<CommandOutcome> outcomeOf(DeviceCommand command, QCoro::Task<QString> work)
{
    try {
        // Awaited inside the try, since a failure of the work is thrown here.
        const QString printed = co_await std::move(work);
        // What a command that makes no device printed is dropped, so it cannot pass for an
        // identifier.
        co_return succeededOutcome(command.successMessage(printed),
                                   command.makesDevice ? printed : QString());
    } catch (const std::exception& failure) {
        co_return failedOutcome(command.failurePrefix, failure);
    }
}

} // namespace simctl
