// SPDX-License-Identifier: MIT

#pragma once

#include "page/simulator-list-page-state.h"

#include <QString>
#include <QStringList>

// The identifier of the first device that the page lists in this state, or empty.
inline QString firstDeviceIn(SimulatorListPageState& page, const QString& state)
{
    for (const simctl::SimulatorDevice& device : page.simulators()->devices())
        if (device.state == state)
            return device.udid;
    return {};
}

// One value of every row that the page shows, in the list's order: the identifiers
// (ListedDevicesModel::UdidRole) or the names (NameRole).
inline QStringList shownValues(SimulatorListPageState& page, int role)
{
    QStringList values;
    const DeviceFilterModel* shown = page.shownSimulators();
    for (int row = 0; row < shown->rowCount(); ++row)
        values << shown->index(row, 0).data(role).toString();
    return values;
}
