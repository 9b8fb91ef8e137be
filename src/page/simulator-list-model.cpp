// SPDX-License-Identifier: MIT

#include "page/simulator-list-model.h"

#include <algorithm>

namespace {

// Keeps the device records in one vector and serves them to views role by role, with each change
// of rows or fields announced through Qt's model calls. A new list either resets the model or is
// merged in: rows it no longer has go first, then the rest are moved or inserted into its order,
// and kept rows take over the fields that differ. Running boots are counted apart by identifier,
// and whether a device is booted is worked out from its state text at each read, ignoring case.
bool readsBooted(const QString& state)
{
    return state.compare(QLatin1String("booted"), Qt::CaseInsensitive) == 0;
}

} // namespace

int SimulatorListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_devices.size());
}

QVariant SimulatorListModel::data(const QModelIndex& index, int role) const
{
    // checkIndex also holds the row against rowCount(), so the unchecked vector access below stays
    // in range.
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
    case IsBootingRole:
        return m_bootsInFlight.contains(device.udid);
    default:
        return {};
    }
}

QHash<int, QByteArray> SimulatorListModel::roleNames() const
{
    return {
        {UdidRole, "udid"},         {NameRole, "name"},
        {StateRole, "state"},       {IsFavoriteRole, "isFavorite"},
        {IsBootedRole, "isBooted"}, {IsBootingRole, "isBooting"},
    };
}

bool SimulatorListModel::contains(const QString& udid) const
{
    return std::any_of(m_devices.cbegin(), m_devices.cend(),
                       [&](const simctl::SimulatorDevice& device) { return device.udid == udid; });
}

bool SimulatorListModel::isBooted(const QString& udid) const
{
    return std::any_of(m_devices.cbegin(), m_devices.cend(), [&](const simctl::SimulatorDevice& device) {
        return device.udid == udid && readsBooted(device.state);
    });
}

void SimulatorListModel::replace(std::vector<simctl::SimulatorDevice> devices)
{
    beginResetModel();
    m_devices = std::move(devices);
    endResetModel();
}

void SimulatorListModel::update(std::vector<simctl::SimulatorDevice> devices)
{
    // Must come first: the search for a row further down has no end check and relies on each
    // remaining row having a partner in the new list. For example, A B C becoming C A D first
    // drops B, then moves C to row 0, leaves A at row 1 and inserts D at row 2.
    removeDevicesMissingFrom(devices);
    // Every row left now has its device in the new list. Walking the new list, the rows before the
    // walk's position are settled and the rows from it on are the ones still to place.
    QHash<QString, int> unplaced;
    // Counts rather than a set, because an identifier may be listed more than once.
    for (const simctl::SimulatorDevice& device : m_devices)
        ++unplaced[device.udid];
    size_t row = 0;
    while (row < devices.size()) {
        const QString udid = devices[row].udid;
        // Zero means that no row from this position on can serve the device, so it needs a new
        // one.
        if (unplaced.value(udid) == 0) {
            // New devices side by side go in with one announcement.
            size_t end = row + 1;
            while (end < devices.size() && unplaced.value(devices[end].udid) == 0)
                ++end;
            beginInsertRows({}, static_cast<int>(row), static_cast<int>(end - 1));
            m_devices.insert(m_devices.begin() + static_cast<std::ptrdiff_t>(row),
                             std::make_move_iterator(devices.begin() + static_cast<std::ptrdiff_t>(row)),
                             std::make_move_iterator(devices.begin() + static_cast<std::ptrdiff_t>(end)));
            endInsertRows();
            // The records up to here were moved out of the new list, so the walk must not read
            // them again.
            row = end;
            continue;
        }
        // A count above zero guarantees a match at or after this row, which ends the search.
        size_t found = row;
        while (m_devices[found].udid != udid)
            ++found;
        if (found != row) {
            // Qt refuses a move of a row onto itself, hence the check before it.
            beginMoveRows({}, static_cast<int>(found), static_cast<int>(found), {}, static_cast<int>(row));
            const auto first = m_devices.begin() + static_cast<std::ptrdiff_t>(row);
            const auto moved = m_devices.begin() + static_cast<std::ptrdiff_t>(found);
            // Lifts the found record to this row and shifts those between down by one, keeping
            // their order.
            std::rotate(first, moved, moved + 1);
            endMoveRows();
        }
        --unplaced[udid];
        takeChangedFields(row, std::move(devices[row]));
        ++row;
    }
}

// A device listed more often than before keeps its first rows; removals run from the end, each run
// of neighbours in one announcement, so that the rows still to be looked at keep their numbers.
void SimulatorListModel::removeDevicesMissingFrom(const std::vector<simctl::SimulatorDevice>& devices)
{
    QHash<QString, int> wanted;
    for (const simctl::SimulatorDevice& device : devices)
        ++wanted[device.udid];
    std::vector<bool> stays(m_devices.size());
    for (size_t row = 0; row < m_devices.size(); ++row) {
        // An identifier absent from the new list gets a zero here, so its row does not stay.
        int& left = wanted[m_devices[row].udid];
        stays[row] = left > 0;
        if (left > 0)
            --left;
    }
    size_t end = m_devices.size();
    while (end > 0) {
        if (stays[end - 1]) {
            --end;
            continue;
        }
        // With A B C D E shown and only A and D wanted, row 4 goes first, then rows 1 to 2
        // together.
        size_t first = end - 1;
        while (first > 0 && !stays[first - 1])
            --first;
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(end - 1));
        m_devices.erase(m_devices.begin() + static_cast<std::ptrdiff_t>(first),
                        m_devices.begin() + static_cast<std::ptrdiff_t>(end));
        endRemoveRows();
        end = first;
    }
}

void SimulatorListModel::takeChangedFields(size_t row, simctl::SimulatorDevice device)
{
    simctl::SimulatorDevice& shown = m_devices[row];
    QList<int> roles;
    if (shown.name != device.name) {
        shown.name = std::move(device.name);
        roles << Qt::DisplayRole << NameRole;
    }
    if (shown.state != device.state) {
        roles << StateRole;
        // Compared before the old state is overwritten; a step from "Shutdown" to "Booting"
        // changes the text but not the booted flag.
        if (readsBooted(shown.state) != readsBooted(device.state))
            roles << IsBootedRole;
        shown.state = std::move(device.state);
    }
    if (shown.isFavorite != device.isFavorite) {
        shown.isFavorite = device.isFavorite;
        roles << IsFavoriteRole;
    }
    // Qt reads an empty role list as "every role changed", so an unchanged row must stay silent.
    if (!roles.isEmpty())
        announceChange(row, roles);
}

void SimulatorListModel::announceChange(size_t row, const QList<int>& roles)
{
    const QModelIndex changed = index(static_cast<int>(row));
    emit dataChanged(changed, changed, roles);
}

void SimulatorListModel::markFavorites(const QSet<QString>& favorites)
{
    for (size_t row = 0; row < m_devices.size(); ++row) {
        simctl::SimulatorDevice& device = m_devices[row];
        const bool isFavorite = favorites.contains(device.udid);
        if (device.isFavorite == isFavorite)
            continue;
        device.isFavorite = isFavorite;
        announceChange(row, {IsFavoriteRole});
    }
}

void SimulatorListModel::putFavoritesFirst()
{
    // A reset makes views rebuild all their rows, so it is spared when the order already holds.
    if (simctl::hasFavoritesFirst(m_devices))
        return;
    beginResetModel();
    simctl::putFavoritesFirst(m_devices);
    endResetModel();
}

void SimulatorListModel::bootStarted(const QString& udid)
{
    // Overlapping boots of one device are counted, and only the first changes what its rows show.
    // The count is kept even when no row has the device yet.
    if (m_bootsInFlight[udid]++ == 0)
        announceBooting(udid);
}

void SimulatorListModel::bootEnded(const QString& udid)
{
    const auto boots = m_bootsInFlight.find(udid);
    if (boots == m_bootsInFlight.end())
        return;
    if (--*boots > 0)
        return;
    // Erased before the announcement, because data() takes any entry in the hash as a running
    // boot.
    m_bootsInFlight.erase(boots);
    announceBooting(udid);
}

void SimulatorListModel::announceBooting(const QString& udid)
{
    // Does not stop at the first match, since several rows may share an identifier.
    for (size_t row = 0; row < m_devices.size(); ++row)
        if (m_devices[row].udid == udid)
            announceChange(row, {IsBootingRole});
}
