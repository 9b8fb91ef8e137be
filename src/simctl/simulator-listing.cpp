// SPDX-License-Identifier: MIT

#include "simctl/simulator-listing.h"

#include "platform/command-runner.h"
#include "platform/failure.h"
#include "simctl/listing-reader.h"
#include "simctl/simctl-command-line.h"

namespace simctl {

namespace {

CommandLine listingCommand()
{
    return simctlCommandLine({QStringLiteral("list"), QStringLiteral("devices"), QStringLiteral("available"),
                              QStringLiteral("-j")});
}

} // namespace

ListingOutput::ListingOutput(QList<CommandResult> results)
    : m_results(std::move(results))
{
}

std::vector<SimulatorDevice> ListingOutput::devices() const
{
    if (m_results.isEmpty())
        throw Failure(QStringLiteral("Failed to fetch simulators: the listing command gave no result"));
    const CommandResult& result = m_results.constFirst();
    if (result.exitCode != 0)
        throw Failure(QStringLiteral("Failed to fetch simulators: ") + result.standardError());
    const QByteArray& output = result.standardOutputUtf8;
    return readSimulatorListing(std::string_view(output.constData(), static_cast<size_t>(output.size())));
}

QCoro::Task<ListingOutput> listSimulators(std::chrono::milliseconds timeLimit)
{
    CommandRunner runner;
    runner.setTimeLimit(timeLimit);
    QList<CommandResult> results = co_await runner.run(listingCommand());
    co_return ListingOutput(std::move(results));
}

} // namespace simctl
