// SPDX-License-Identifier: MIT

#include "simctl/listing-command.h"

#include "platform/command-runner.h"
#include "platform/failure.h"
#include "simctl/listing-text-reader.h"
#include "simctl/simctl-command-line.h"

namespace simctl {

namespace {

CommandLine listingCommand()
{
    return simctlCommandLine({QStringLiteral("list"), QStringLiteral("devices"), QStringLiteral("available"),
                              QStringLiteral("-j")});
}

} // namespace

ListingOutput::ListingOutput(CommandResult result)
    : m_result(std::move(result))
{
}

std::vector<SimulatorDevice> ListingOutput::devices() const
{
    // Checked before the output is read, so that a failed command is reported in the tool's words
    // and not as bad JSON.
    if (m_result.exitCode != 0)
        throw Failure(QStringLiteral("Failed to fetch simulators: ") + m_result.standardError());
    const QByteArray& output = m_result.standardOutputUtf8;
    // The view borrows the bytes that m_result holds, without a copy.
    return readSimulatorListing(std::string_view(output.constData(), static_cast<size_t>(output.size())));
}

QCoro::Task<ListingOutput> listSimulators(std::chrono::milliseconds timeLimit)
{
    // Lives in the coroutine's frame, and so lasts until the awaited run has ended.
    CommandRunner runner;
    runner.setTimeLimit(timeLimit);
    CommandResult result = co_await runner.run(listingCommand());
    // Nothing is parsed yet: bad output throws only when the caller asks for devices().
    co_return ListingOutput(std::move(result));
}

} // namespace simctl
