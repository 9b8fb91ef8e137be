// SPDX-License-Identifier: MIT

#pragma once

#include <QStringList>

#include <cstddef>
#include <string>

// A listing as "xcrun simctl list devices available -j" prints it (two spaces a level, " : ",
// escaped slashes, every member a real device carries), with runtimes of 50 to 100 devices each.
// The same count always gives the same bytes.
[[nodiscard]] std::string generatedListing(std::size_t deviceCount);

// The identifier of the generated listing's device at this position in the text.
[[nodiscard]] QString generatedUdid(std::size_t device);

// Identifiers of `favoriteCount` devices spread evenly over a generated listing of `deviceCount`.
[[nodiscard]] QStringList spreadFavorites(std::size_t deviceCount, std::size_t favoriteCount);
