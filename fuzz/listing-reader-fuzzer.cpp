// SPDX-License-Identifier: MIT

// Any bytes the developer tools might print: the reader answers with devices, a FormatFailure or a
// TypeFailure, and nothing else may escape it. Half of the inputs then mark "A" as a favourite, as
// the page marks a listing, so that the favourites-first ordering runs on arbitrary listings too.
// The quick reader may leave any text to the thorough one, but whatever it reads, the thorough one
// must read alike.
#include "favorites/favorites-first.h"
#include "platform/failure.h"
#include "reader-answers.h"
#include "simctl/detail/device-records.h"
#include "simctl/detail/quick-listing-reader.h"
#include "simctl/detail/thorough-listing-reader.h"
#include "simctl/listing-text-reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>

namespace {

bool sameRecords(const std::vector<simctl::SimulatorDevice>& some,
                 const std::vector<simctl::SimulatorDevice>& others)
{
    return std::equal(some.begin(), some.end(), others.begin(), others.end(),
                      [](const auto& one, const auto& other) {
                          return one.udid == other.udid && one.name == other.name &&
                                 one.state == other.state && one.isFavorite == other.isFavorite;
                      });
}

void compareReaders(std::string_view text)
{
    simctl::detail::DeviceRecords quickRecords;
    const std::optional<std::vector<simctl::SimulatorDevice>> quick =
        simctl::detail::readListingQuickly(text, quickRecords);
    if (!quick)
        return;
    simctl::detail::DeviceRecords thoroughRecords;
    try {
        if (!sameRecords(*quick, simctl::detail::readListingThoroughly(text, thoroughRecords))) {
            std::fprintf(stderr, "the quick reader read other devices than the thorough one\n");
            std::abort();
        }
    } catch (const Failure& failure) {
        std::fprintf(stderr, "the quick reader read a text that the thorough one refuses: %s\n",
                     qPrintable(failure.textForm()));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    QStringList favorites;
    if (size % 2 == 1)
        favorites.append(QStringLiteral("A"));
    compareReaders(text);
    expectReaderAnswers([&] {
        std::vector<simctl::SimulatorDevice> devices = simctl::readSimulatorListing(text);
        markFavoritesFirst(devices, FavoriteSet(favorites));
        // Favourites come first: once a device that is not one appears, no favourite may follow.
        bool pastFavorites = false;
        for (const simctl::SimulatorDevice& device : devices) {
            if (device.isFavorite != favorites.contains(device.udid)) {
                std::fprintf(stderr, "device %s marked %d against the favourites\n", qPrintable(device.udid),
                             device.isFavorite);
                std::abort();
            }
            if (pastFavorites && device.isFavorite) {
                std::fprintf(stderr, "favourite %s listed after other devices\n", qPrintable(device.udid));
                std::abort();
            }
            pastFavorites = pastFavorites || !device.isFavorite;
        }
    });
    return 0;
}
