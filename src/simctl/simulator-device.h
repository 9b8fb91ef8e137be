// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace simctl {

// One listed simulator device. Made only by the listing; afterwards only isFavorite changes, in place.
struct SimulatorDevice {
    QString udid;
    QString name;  // device name with the runtime version in parentheses
    QString state; // as the tool reports it
    bool isFavorite = false;
};

} // namespace simctl
