// SPDX-License-Identifier: MIT

#include "favorites/favorites-first.h"

#include <algorithm>
#include <iterator>

namespace {

bool isFavorite(const simctl::SimulatorDevice& device)
{
    return device.isFavorite;
}

// Favourites are few: they wait aside while the others close up towards the front, and then move
// back behind them, where a stable partition would take a second buffer the size of the whole list.
// A leading run of favourites is in place already. `isFavorite` may mark the device it is asked
// about.
template <typename IsFavorite>
void moveFavoritesFirst(std::vector<simctl::SimulatorDevice>& devices, IsFavorite&& isFavorite)
{
    auto device = devices.begin();
    while (device != devices.end() && isFavorite(*device))
        ++device;
    const auto othersBegin = device;
    auto othersEnd = othersBegin;
    std::vector<simctl::SimulatorDevice> favorites;
    for (; device != devices.end(); ++device) {
        if (isFavorite(*device))
            favorites.push_back(std::move(*device));
        else if (favorites.empty())
            ++othersEnd; // nothing to close up yet
        else
            *othersEnd++ = std::move(*device);
    }
    if (favorites.empty())
        return;
    std::move_backward(othersBegin, othersEnd, devices.end());
    std::move(favorites.begin(), favorites.end(), othersBegin);
}

} // namespace

bool hasFavoritesFirst(const std::vector<simctl::SimulatorDevice>& devices)
{
    return std::is_partitioned(devices.begin(), devices.end(), isFavorite);
}

void putFavoritesFirst(std::vector<simctl::SimulatorDevice>& devices)
{
    moveFavoritesFirst(devices, isFavorite);
}

void markFavoritesFirst(std::vector<simctl::SimulatorDevice>& devices, const FavoriteSet& favorites)
{
    if (favorites.isEmpty()) {
        for (simctl::SimulatorDevice& device : devices)
            device.isFavorite = false;
        return;
    }
    moveFavoritesFirst(devices, [&](simctl::SimulatorDevice& device) {
        device.isFavorite = favorites.contains(device.udid);
        return device.isFavorite;
    });
}
