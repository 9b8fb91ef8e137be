// SPDX-License-Identifier: MIT

#include "simctl/listing-text-reader.h"

#include "simctl/detail/device-records.h"
#include "simctl/detail/quick-listing-reader.h"
#include "simctl/detail/thorough-listing-reader.h"

namespace simctl {

QString runtimeVersion(QStringView runtimeIdentifier)
{
    QString version = runtimeIdentifier.sliced(runtimeIdentifier.lastIndexOf(u'.') + 1).toString();
    version.replace(u'-', u'.');
    return version;
}

// The tool's own listings take the quick way; anything else, a failure included, the thorough one.
std::vector<SimulatorDevice> readSimulatorListing(std::string_view utf8Json)
{
    detail::DeviceRecords records;
    std::optional<std::vector<SimulatorDevice>> devices = detail::readListingQuickly(utf8Json, records);
    if (!devices)
        devices = detail::readListingThoroughly(utf8Json, records);
    return std::move(*devices);
}

} // namespace simctl
