// SPDX-License-Identifier: MIT

#pragma once

#include "page/simulator-list-page-state.h"

#include <QString>

// The identifier of the first device that the page lists in this state, or empty.
inline QString firstDeviceIn(SimulatorListPageState& page, const QString& state)
{
    for (const simctl::SimulatorDevice& device : page.simulators()->devices())
        if (device.state == state)
            return device.udid;
    return {};
}
