// SPDX-License-Identifier: MIT

#pragma once

#include "favorites/favorite-set.h"
#include "simctl/simulator-device.h"

#include <vector>

// The order of every list of devices that the user sees: the marked devices first, each group in
// the order it was given. A listing takes it when it is read, and the list takes it again when the
// stored favourites become known after it was shown.
[[nodiscard]] bool hasFavoritesFirst(const std::vector<simctl::SimulatorDevice>& devices);
void putFavoritesFirst(std::vector<simctl::SimulatorDevice>& devices);

// Marks exactly the devices whose identifier is among the favourites, and puts them first: a
// listing, in the tool's order, as the user sees it.
void markFavoritesFirst(std::vector<simctl::SimulatorDevice>& devices, const FavoriteSet& favorites);
