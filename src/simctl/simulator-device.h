// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace simctl {

// One listed simulator device, as a listing made it. The list changes it in place only to what a
// newer listing or a heart says.
struct SimulatorDevice {
    QString udid;
    QString name;            // device name with the runtime version in parentheses
    QString state;           // as the tool reports it
    bool isFavorite = false; // never by the listing itself: the favourites mark it (favorites/)
};

} // namespace simctl
