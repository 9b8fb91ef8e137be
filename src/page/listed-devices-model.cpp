// SPDX-License-Identifier: MIT

#include "page/listed-devices-model.h"

#include "favorites/favorites-first.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Keeps an ordered vector of device records behind a Qt list model and turns each kind of change
// into the narrowest announcement that fits it. A whole new list goes through a model reset, while
// update() removes rows, then writes changed fields, then inserts, so that the rows that stay keep
// their items. Boots and commands in progress live in two hashes keyed by udid, and data() joins
// them to a row as it is read. One udid may stand in several rows, so a change made by udid walks
// the whole list.
bool readsBooted(const QString& state)
{
    return state.compare(QLatin1String("booted"), Qt::CaseInsensitive) == 0;
}

// A listed name is the device's name, a blank and its runtime in parentheses, which holds none.
QString deviceNameOf(const QString& listedName)
{
    // Anchored at the very end, so that only the last parentheses go: "Phone (Blue) (iOS 17.0)"
    // becomes "Phone (Blue)". A name without such an ending comes back whole.
    static const QRegularExpression runtime(QStringLiteral(" \\([^()]*\\)\\z"));
    return QString(listedName).remove(runtime);
}

} // namespace

int ListedDevicesModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a row has no children, so a valid parent counts 0 rows.
    return parent.isValid() ? 0 : static_cast<int>(m_devices.size());
}

QVariant ListedDevicesModel::data(const QModelIndex& index, int role) const
{
    // Also turns away an index of another model or beyond the last row, which the unchecked vector
    // access below relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const simctl::SimulatorDevice& device = m_devices[static_cast<size_t>(index.row())];
    switch (role) {
    case UdidRole:
        return device.udid;
    case Qt::DisplayRole:
    case NameRole:
        return device.name;
    case DeviceNameRole:
        return deviceNameOf(device.name);
    case StateRole:
        return device.state;
    case IsFavoriteRole:
        return device.isFavorite;
    case IsBootedRole:
        return readsBooted(device.state);
    case IsBootingRole:
        return m_bootsInFlight.contains(device.udid);
    case RunningCommandRole: {
        const auto commands = m_commandsInFlight.constFind(device.udid);
        // last() needs a list that holds something; commandEnded() erases an entry together with
        // its last verb, so an entry found here has at least one.
        return commands == m_commandsInFlight.cend() ? -1 : static_cast<int>(commands->last());
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ListedDevicesModel::roleNames() const
{
    return {
        {UdidRole, "udid"},
        {NameRole, "name"},
        {StateRole, "state"},
        {IsFavoriteRole, "isFavorite"},
        {IsBootedRole, "isBooted"},
        {IsBootingRole, "isBooting"},
        {DeviceNameRole, "deviceName"},
        {RunningCommandRole, "runningCommand"},
    };
}

// The pointer leads into m_devices and holds only until the list next changes.
const simctl::SimulatorDevice* ListedDevicesModel::firstListed(const QString& udid) const
{
    const auto device =
        std::find_if(m_devices.cbegin(), m_devices.cend(),
                     [&](const simctl::SimulatorDevice& listed) { return listed.udid == udid; });
    return device == m_devices.cend() ? nullptr : &*device;
}

bool ListedDevicesModel::contains(const QString& udid) const
{
    return firstListed(udid) != nullptr;
}

bool ListedDevicesModel::isBooted(const QString& udid) const
{
    // One booted row is enough where a udid is listed more than once, while nameOf() looks at the
    // first row alone.
    return std::any_of(m_devices.cbegin(), m_devices.cend(), [&](const simctl::SimulatorDevice& device) {
        return device.udid == udid && readsBooted(device.state);
    });
}

QString ListedDevicesModel::nameOf(const QString& udid) const
{
    const simctl::SimulatorDevice* device = firstListed(udid);
    return device ? device->name : QString();
}

void ListedDevicesModel::replace(std::vector<simctl::SimulatorDevice> devices)
{
    // A reset makes views drop their items and scroll position. The hashes of boots and commands
    // stay untouched, so the new rows still show them.
    beginResetModel();
    m_devices = std::move(devices);
    endResetModel();
}

// Rows A, B, C brought to the listing B, D, A: C leaves, B and A are matched where they stand, and
// D goes in after B, which gives A, B, D.
void ListedDevicesModel::update(std::vector<simctl::SimulatorDevice> devices)
{
    // Has to come first: the row numbers gathered below are those of the shortened list.
    removeDevicesMissingFrom(devices);
    // Every row left now has its device in the new list: the n-th listing of an identifier is the
    // n-th row that shows it. A new device goes in after the row of the device listed before it, or
    // first when nothing is listed before it.
    QHash<QString, std::vector<size_t>> rowsOf;
    for (size_t row = 0; row < m_devices.size(); ++row)
        rowsOf[m_devices[row].udid].push_back(row);
    QHash<QString, size_t> rowsMatched;
    size_t insertAt = 0;
    // From the last place up, so that the places still to fill keep their numbers.
    std::map<size_t, std::vector<simctl::SimulatorDevice>, std::greater<>> newDevicesAt;
    for (simctl::SimulatorDevice& device : devices) {
        const auto rows = rowsOf.constFind(device.udid);
        // Starts at 0 for a udid not met before, so its first listing takes its first row and its
        // second the second; a listing beyond its rows counts as new.
        size_t& matched = rowsMatched[device.udid];
        if (rows != rowsOf.cend() && matched < rows->size()) {
            const size_t row = (*rows)[matched++];
            takeChangedFields(row, std::move(device));
            insertAt = row + 1;
        } else {
            newDevicesAt[insertAt].push_back(std::move(device));
        }
    }
    // New devices side by side go in with one announcement.
    for (auto& [place, added] : newDevicesAt) {
        const auto row = static_cast<std::ptrdiff_t>(place);
        // Both ends of the announced range are included: two devices at place 3 are rows 3 to 4.
        beginInsertRows({}, static_cast<int>(row),
                        static_cast<int>(row) + static_cast<int>(added.size()) - 1);
        m_devices.insert(m_devices.begin() + row, std::make_move_iterator(added.begin()),
                         std::make_move_iterator(added.end()));
        endInsertRows();
    }
}

// A device listed more often than before keeps its first rows; removals run from the end, each run
// of neighbours in one announcement, so that the rows still to be looked at keep their numbers.
void ListedDevicesModel::removeDevicesMissingFrom(const std::vector<simctl::SimulatorDevice>& devices)
{
    QHash<QString, int> wanted;
    for (const simctl::SimulatorDevice& device : devices)
        ++wanted[device.udid];
    std::vector<bool> stays(m_devices.size());
    for (size_t row = 0; row < m_devices.size(); ++row) {
        // A udid that is not listed gets 0 here. With two rows and one listing, the first row
        // takes the count from 1 to 0 and stays, and the second finds 0 and goes.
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
        // Rows first to end - 1 leave together. If only rows 1 and 2 of four go, end falls from 4
        // to 3, first reaches 1 and the search goes on below row 1.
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

void ListedDevicesModel::takeChangedFields(size_t row, simctl::SimulatorDevice device)
{
    simctl::SimulatorDevice& shown = m_devices[row];
    QList<int> roles;
    if (shown.name != device.name) {
        shown.name = std::move(device.name);
        // Three roles are read from the one name.
        roles << Qt::DisplayRole << NameRole << DeviceNameRole;
    }
    takeChangedState(shown, std::move(device.state), roles);
    if (shown.isFavorite != device.isFavorite) {
        shown.isFavorite = device.isFavorite;
        roles << IsFavoriteRole;
    }
    if (!roles.isEmpty())
        announceChange(row, roles);
}

void ListedDevicesModel::takeChangedState(simctl::SimulatorDevice& shown, QString state, QList<int>& roles)
{
    if (shown.state == state)
        return;
    roles << StateRole;
    // Compares with the old state, so the assignment must come after it. From "Shutdown" to
    // "Booting" only the text changes; from "Booting" to "Booted" both roles do.
    if (readsBooted(shown.state) != readsBooted(state))
        roles << IsBootedRole;
    shown.state = std::move(state);
}

void ListedDevicesModel::updateState(const QString& udid, const QString& state)
{
    for (size_t row = 0; row < m_devices.size(); ++row) {
        if (m_devices[row].udid != udid)
            continue;
        QList<int> roles;
        takeChangedState(m_devices[row], state, roles);
        if (!roles.isEmpty())
            announceChange(row, roles);
    }
}

void ListedDevicesModel::announceChange(size_t row, const QList<int>& roles)
{
    const QModelIndex changed = index(static_cast<int>(row));
    emit dataChanged(changed, changed, roles);
}

void ListedDevicesModel::markFavorites(const FavoriteSet& favorites)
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

void ListedDevicesModel::putFavoritesFirst()
{
    // Spares the views a reset where the order is already right.
    if (hasFavoritesFirst(m_devices))
        return;
    beginResetModel();
    ::putFavoritesFirst(m_devices);
    endResetModel();
}

void ListedDevicesModel::bootStarted(const QString& udid)
{
    // Counts boots that overlap: the first start and the last end are announced, those between
    // change only the count.
    if (m_bootsInFlight[udid]++ == 0)
        announceForDevice(udid, IsBootingRole);
}

void ListedDevicesModel::bootEnded(const QString& udid)
{
    const auto boots = m_bootsInFlight.find(udid);
    // An end without a start is ignored, so the count never falls below zero.
    if (boots == m_bootsInFlight.end())
        return;
    if (--*boots > 0)
        return;
    // Erased before the announcement, because data() reads the booting role from the entry's
    // presence.
    m_bootsInFlight.erase(boots);
    announceForDevice(udid, IsBootingRole);
}

void ListedDevicesModel::commandStarted(simctl::DeviceVerb verb, const QString& udid)
{
    // A verb started twice stands here twice and needs two ends.
    m_commandsInFlight[udid].append(verb);
    announceForDevice(udid, RunningCommandRole);
}

void ListedDevicesModel::commandEnded(simctl::DeviceVerb verb, const QString& udid)
{
    const auto commands = m_commandsInFlight.find(udid);
    if (commands == m_commandsInFlight.end() || !commands->removeOne(verb))
        return;
    if (commands->isEmpty())
        m_commandsInFlight.erase(commands);
    // When an earlier command ends, the latest one goes on showing; when the latest ends, the one
    // started before it shows again.
    announceForDevice(udid, RunningCommandRole);
}

void ListedDevicesModel::announceForDevice(const QString& udid, int role)
{
    // A device without a row announces nothing, but its entry in the hash waits for a row to show
    // it.
    for (size_t row = 0; row < m_devices.size(); ++row)
        if (m_devices[row].udid == udid)
            announceChange(row, {role});
}
