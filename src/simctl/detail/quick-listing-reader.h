// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/detail/device-records.h"
#include "simctl/simulator-device.h"

#include <optional>
#include <string_view>
#include <vector>

namespace simctl::detail {

// Reads a listing of the shape the tool prints, in one pass and without Boost's parser: every
// runtime an array of device objects, each "udid", "name" and "state" a text without escapes, no
// member name escaped, neither "devices" nor a runtime repeated, nothing nested deeper than 64
// levels and no number that a strict JSON reader might refuse for its size. Everything else in the
// text is still checked as JSON. Gives nothing for any other text, valid or not: the thorough
// reader reads it, and words the failure if there is one. When it gives devices, they are the ones
// the thorough reader gives, in the same order.
[[nodiscard]] std::optional<std::vector<SimulatorDevice>> readListingQuickly(std::string_view utf8Json,
                                                                             DeviceRecords& records);

} // namespace simctl::detail
