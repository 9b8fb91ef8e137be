// SPDX-License-Identifier: MIT

#include "simctl/simulator-device.h"

#include <algorithm>

namespace simctl {

namespace {

bool isFavorite(const SimulatorDevice& device)
{
    return device.isFavorite;
}

} // namespace

bool hasFavoritesFirst(const std::vector<SimulatorDevice>& devices)
{
    return std::is_partitioned(devices.begin(), devices.end(), isFavorite);
}

// Favourites are few: they wait aside while the others close up towards the back, where a stable
// partition would take a second buffer the size of the whole list.
void putFavoritesFirst(std::vector<SimulatorDevice>& devices)
{
    if (hasFavoritesFirst(devices))
        return;
    std::vector<SimulatorDevice> favorites;
    for (SimulatorDevice& device : devices)
        if (device.isFavorite)
            favorites.push_back(std::move(device));
    const auto othersEnd = std::remove_if(devices.begin(), devices.end(), isFavorite);
    std::move_backward(devices.begin(), othersEnd, devices.end());
    std::move(favorites.begin(), favorites.end(), devices.begin());
}

} // namespace simctl
