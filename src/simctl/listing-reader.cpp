// SPDX-License-Identifier: MIT

#include "simctl/listing-reader.h"

#include "simctl/device-records.h"
#include "simctl/quick-listing-reader.h"
#include "simctl/thorough-listing-reader.h"

namespace simctl {

QString runtimeVersion(QStringView runtimeIdentifier)
{
    QString version = runtimeIdentifier.sliced(runtimeIdentifier.lastIndexOf(u'.') + 1).toString();
    version.replace(u'-', u'.');
    return version;
}

// The tool's own listings take the quick way; anything else, a failure included, the thorough one.
std::vector<SimulatorDevice> readSimulatorListing(std::string_view utf8Json,
                                                  const QStringList& favoriteSimulators)
{
    DeviceRecords records(favoriteSimulators);
    if (std::optional<std::vector<SimulatorDevice>> devices = readListingQuickly(utf8Json, records))
        return std::move(*devices);
    return readListingThoroughly(utf8Json, records);
}

} // namespace simctl
