// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <vector>

namespace simctl {

// One listed simulator device, as a listing made it. The list changes it in place only to what a
// newer listing or a heart says.
struct SimulatorDevice {
    QString udid;
    QString name;  // device name with the runtime version in parentheses
    QString state; // as the tool reports it
    bool isFavorite = false;
};

// The order of every list of devices that the user sees: the marked devices first, each group in
// the order it was given. Listings are read into it, and the list takes it again when the stored
// favourites become known after it was shown.
[[nodiscard]] bool hasFavoritesFirst(const std::vector<SimulatorDevice>& devices);
void putFavoritesFirst(std::vector<SimulatorDevice>& devices);

} // namespace simctl
