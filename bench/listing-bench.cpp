// SPDX-License-Identifier: MIT

// Cases 1 and 2: reading a listing, and marking its favourites and putting them first.
#include "favorites/favorites-first.h"
#include "listing-generator.h"
#include "simctl/listing-text-reader.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <array>
#include <map>
#include <string_view>
#include <vector>

namespace {

// Generates the text once for each size and keeps it for the rest of the process, so the cost
// falls outside the timed loops. The returned reference stays good while other sizes are added,
// because a std::map does not move its entries.
const std::string& listingOf(std::size_t deviceCount)
{
    static std::map<std::size_t, std::string> listings;
    // For a size already present, try_emplace leaves the stored text alone and reports isNew as
    // false.
    auto [entry, isNew] = listings.try_emplace(deviceCount);
    if (isNew)
        entry->second = generatedListing(deviceCount);
    return entry->second;
}

// What the page makes of a listing: read, then marked by the favourites and put first.
std::vector<simctl::SimulatorDevice> readListingAsShown(std::string_view listing,
                                                        const QStringList& favorites)
{
    std::vector<simctl::SimulatorDevice> devices = simctl::readSimulatorListing(listing);
    // The favourite set is built from the list on each call, so its construction is part of the
    // measured work.
    markFavoritesFirst(devices, FavoriteSet(favorites));
    return devices;
}

// One favourite in a hundred devices: a user marks a handful.
QStringList everydayFavorites(std::size_t deviceCount)
{
    // 10,000 devices give 100 favourites and 100 give one. Below 100 the division yields 0, which
    // the lower bound lifts to one.
    return spreadFavorites(deviceCount, std::max<std::size_t>(1, deviceCount / 100));
}

void setBytes(benchmark::State& state, std::size_t bytes)
{
    // The total over the whole run, so this belongs after the loop, when the iteration count is
    // complete.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["devices"] = static_cast<double>(state.range(0));
}

void listingProcessing(benchmark::State& state)
{
    const auto deviceCount = static_cast<std::size_t>(state.range(0));
    const std::string& listing = listingOf(deviceCount);
    const QStringList favorites = everydayFavorites(deviceCount);
    for (auto _ : state) {
        // The vector is made and destroyed within the iteration, so allocating and freeing the
        // devices is timed too.
        std::vector<simctl::SimulatorDevice> devices = readListingAsShown(listing, favorites);
        benchmark::DoNotOptimize(devices.data());
    }
    setBytes(state, listing.size());
}

// The floor: the fastest DOM parse at hand, reading the same three texts of every device. Its
// parser keeps its buffers between runs, as simdjson's users are told to do.
void listingFloor(benchmark::State& state)
{
    const auto deviceCount = static_cast<std::size_t>(state.range(0));
    // simdjson reads a little past the end of its input, so the text is copied once, untimed, into
    // a buffer with the padding it needs.
    const simdjson::padded_string listing(listingOf(deviceCount));
    simdjson::dom::parser parser;
    std::vector<std::array<std::string_view, 3>> devices;
    for (auto _ : state) {
        // Clearing keeps the capacity, so later iterations do not allocate the vector again. It
        // also drops the views into the parser's buffers before the next parse overwrites them.
        devices.clear();
        simdjson::dom::element root = parser.parse(listing);
        for (auto [runtime, array] : root["devices"].get_object()) {
            for (simdjson::dom::element device : array.get_array()) {
                devices.push_back({device["udid"].get_string().value(), device["name"].get_string().value(),
                                   device["state"].get_string().value()});
            }
        }
        benchmark::DoNotOptimize(devices.data());
    }
    // Looks at what the last iteration left: a parse that missed devices would make the floor look
    // faster than it is.
    if (devices.size() != deviceCount)
        state.SkipWithError("the floor read the wrong number of devices");
    setBytes(state, listing.size());
}

// Times the same reading and marking as listingProcessing, but with a fixed number of favourites.
// With 1000 in 10,000 devices, one device in ten is a favourite.
void markingFavorites(benchmark::State& state, std::size_t favoriteCount)
{
    const auto deviceCount = static_cast<std::size_t>(state.range(0));
    const std::string& listing = listingOf(deviceCount);
    const QStringList favorites = spreadFavorites(deviceCount, favoriteCount);
    for (auto _ : state) {
        std::vector<simctl::SimulatorDevice> devices = readListingAsShown(listing, favorites);
        benchmark::DoNotOptimize(devices.data());
    }
    setBytes(state, listing.size());
}

void markingThousandFavorites(benchmark::State& state)
{
    markingFavorites(state, 1000);
}

void markingNoFavorites(benchmark::State& state)
{
    markingFavorites(state, 0);
}

} // namespace

BENCHMARK(listingProcessing)
    ->Name("listing/ours")
    ->UseRealTime()
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(listingFloor)
    ->Name("listing/floor")
    ->UseRealTime()
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(markingThousandFavorites)
    ->Name("marking/ours")
    ->UseRealTime()
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
// Runs the same path over the same 10,000 devices with an empty favourites list, so the gap to
// marking/ours is what the favourites themselves cost.
BENCHMARK(markingNoFavorites)
    ->Name("marking/floor")
    ->UseRealTime()
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
