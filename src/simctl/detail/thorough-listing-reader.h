// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/detail/device-records.h"
#include "simctl/simulator-device.h"

#include <string_view>
#include <vector>

namespace simctl::detail {

// Reads any listing as readSimulatorListing promises, through Boost's parser, and throws its
// failures.
[[nodiscard]] std::vector<SimulatorDevice> readListingThoroughly(std::string_view utf8Json,
                                                                 DeviceRecords& records);

} // namespace simctl::detail
