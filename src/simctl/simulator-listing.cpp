#include "simctl/simulator-listing.h"

#include "platform/failure.h"
#include "simctl/listing-reader.h"

QString listDevicesCommandLine()
{
    return QStringLiteral("xcrun simctl list devices available -j");
}

std::vector<SimulatorDevice> devicesFromListingResults(const QList<CommandResult>& results,
                                                       const QStringList& favoriteSimulators)
{
    if (results.isEmpty())
        throw Failure(QStringLiteral("Failed to fetch simulators: the listing command gave no result"));
    const CommandResult& result = results.constFirst();
    if (result.exitCode != 0)
        throw Failure(QStringLiteral("Failed to fetch simulators: ") + result.standardError());
    const QByteArray& output = result.standardOutputUtf8;
    return readSimulatorListing(std::string_view(output.constData(), static_cast<size_t>(output.size())),
                                favoriteSimulators);
}
