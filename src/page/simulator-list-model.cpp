// SPDX-License-Identifier: MIT

#include "page/simulator-list-model.h"

#include <algorithm>

namespace {

bool readsBooted(const QString& state)
{
    return state.compare(QLatin1String("booted"), Qt::CaseInsensitive) == 0;
}

} // namespace

int SimulatorListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_devices.size());
}

QVariant SimulatorListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const simctl::SimulatorDevice& device = m_devices[static_cast<size_t>(index.row())];
    switch (role) {
    case UdidRole:
        return device.udid;
    case Qt::DisplayRole:
    case NameRole:
        return device.name;
    case StateRole:
        return device.state;
    case IsFavoriteRole:
        return device.isFavorite;
    case IsBootedRole:
        return readsBooted(device.state);
    default:
        return {};
    }
}

QHash<int, QByteArray> SimulatorListModel::roleNames() const
{
    return {
        {UdidRole, "udid"},         {NameRole, "name"}, {StateRole, "state"}, {IsFavoriteRole, "isFavorite"},
        {IsBootedRole, "isBooted"},
    };
}

void SimulatorListModel::replace(std::vector<simctl::SimulatorDevice> devices)
{
    beginResetModel();
    m_devices = std::move(devices);
    endResetModel();
}

void SimulatorListModel::markFavorites(const QSet<QString>& favorites)
{
    for (size_t row = 0; row < m_devices.size(); ++row) {
        simctl::SimulatorDevice& device = m_devices[row];
        const bool isFavorite = favorites.contains(device.udid);
        if (device.isFavorite == isFavorite)
            continue;
        device.isFavorite = isFavorite;
        const QModelIndex changed = index(static_cast<int>(row));
        emit dataChanged(changed, changed, {IsFavoriteRole});
    }
}

void SimulatorListModel::putFavoritesFirst()
{
    const auto isFavorite = [](const simctl::SimulatorDevice& device) { return device.isFavorite; };
    if (std::is_partitioned(m_devices.begin(), m_devices.end(), isFavorite))
        return;
    beginResetModel();
    std::stable_partition(m_devices.begin(), m_devices.end(), isFavorite);
    endResetModel();
}
