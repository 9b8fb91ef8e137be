// SPDX-License-Identifier: MIT

// Any bytes the developer tools might print: the reader answers with devices, a FormatFailure or a
// TypeFailure, and nothing else may escape it. Half of the inputs also mark their first device as a
// favourite, so that the favourites-first ordering runs on arbitrary listings too.
#include "platform/failure.h"
#include "simctl/listing-reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    QStringList favorites;
    if (size % 2 == 1)
        favorites.append(QStringLiteral("A"));
    try {
        const std::vector<simctl::SimulatorDevice> devices = simctl::readSimulatorListing(text, favorites);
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
    } catch (const FormatFailure&) {
    } catch (const TypeFailure&) {
    } catch (const std::exception& other) {
        std::fprintf(stderr, "unexpected exception: %s\n", other.what());
        std::abort();
    }
    return 0;
}
