// SPDX-License-Identifier: MIT

#include "page/installed-apps-model.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// What tells one app from another across readings. A reinstall gives an app new containers, which
// must not make it a new row; an app whose files do not yet name it is known by its container.
QString keyOf(const apps::InstalledApp& app)
{
    return app.bundleIdentifier.isEmpty() ? QLatin1Char('/') + app.bundleContainer : app.bundleIdentifier;
}

QStringList groupIdentifiers(const apps::InstalledApp& app)
{
    QStringList identifiers;
    for (const apps::AppGroupContainer& group : app.groupContainers)
        identifiers << group.identifier;
    return identifiers;
}

QStringList groupPaths(const apps::InstalledApp& app)
{
    QStringList paths;
    for (const apps::AppGroupContainer& group : app.groupContainers)
        paths << group.path;
    return paths;
}

// Lists the roles whose values differ between two readings of one app, so that dataChanged names
// only those. An empty result means that nothing a view shows has changed.
QList<int> changedRoles(const apps::InstalledApp& before, const apps::InstalledApp& after)
{
    using Model = InstalledAppsModel;
    QList<int> roles;
    const auto compare = [&](bool differs, std::initializer_list<int> differing) {
        if (differs)
            roles.append(differing);
    };
    compare(before.bundleIdentifier != after.bundleIdentifier, {Model::BundleIdentifierRole});
    compare(before.displayName != after.displayName, {Model::NameRole});
    compare(before.version != after.version, {Model::VersionRole});
    compare(before.build != after.build, {Model::BuildRole});
    compare(before.iconPath != after.iconPath, {Model::IconUrlRole});
    compare(before.isComplete != after.isComplete, {Model::IsCompleteRole});
    compare(before.bundlePath != after.bundlePath, {Model::BundlePathRole});
    compare(before.dataContainer != after.dataContainer, {Model::DataContainerRole});
    // The two group lists run in parallel, entry for entry, so a difference in either reports both
    // roles.
    compare(groupIdentifiers(before) != groupIdentifiers(after) || groupPaths(before) != groupPaths(after),
            {Model::GroupIdentifiersRole, Model::GroupPathsRole});
    return roles;
}

} // namespace

int InstalledAppsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_apps.size());
}

QVariant InstalledAppsModel::data(const QModelIndex& index, int role) const
{
    // Rejects an invalid index, one from another model, one with a parent and one out of range, so
    // the row below can be used without a further check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const apps::InstalledApp& app = m_apps[static_cast<size_t>(index.row())];
    switch (role) {
    case BundleIdentifierRole:
        return app.bundleIdentifier;
    case Qt::DisplayRole:
    case NameRole:
        return app.displayName;
    case VersionRole:
        return app.version;
    case BuildRole:
        return app.build;
    case IconUrlRole:
        return app.iconPath.isEmpty() ? QUrl() : QUrl::fromLocalFile(app.iconPath);
    case IsCompleteRole:
        return app.isComplete;
    case BundlePathRole:
        return app.bundlePath;
    case DataContainerRole:
        return app.dataContainer;
    case GroupIdentifiersRole:
        return groupIdentifiers(app);
    case GroupPathsRole:
        return groupPaths(app);
    default:
        return {};
    }
}

QHash<int, QByteArray> InstalledAppsModel::roleNames() const
{
    return {
        {BundleIdentifierRole, "bundleIdentifier"},
        {NameRole, "name"},
        {VersionRole, "version"},
        {BuildRole, "build"},
        {IconUrlRole, "iconUrl"},
        {IsCompleteRole, "isComplete"},
        {BundlePathRole, "bundlePath"},
        {DataContainerRole, "dataContainer"},
        {GroupIdentifiersRole, "groupIdentifiers"},
        {GroupPathsRole, "groupPaths"},
    };
}

// Returns the first match, or -1 when there is none. Apps without an identifier share the empty
// string, so an empty argument finds the first of those.
int InstalledAppsModel::rowOf(const QString& bundleIdentifier) const
{
    const auto found = std::find_if(m_apps.cbegin(), m_apps.cend(), [&](const apps::InstalledApp& app) {
        return app.bundleIdentifier == bundleIdentifier;
    });
    return found == m_apps.cend() ? -1 : static_cast<int>(found - m_apps.cbegin());
}

// Turns the shown rows into the new reading through single removals, insertions and moves, rather
// than a model reset, so that views keep their state for the apps that stay. Afterwards the rows
// match the given order exactly.
void InstalledAppsModel::update(std::vector<apps::InstalledApp> apps)
{
    // Gone apps leave first, from the last up so that the rows still to look at keep their numbers.
    QHash<QString, int> wanted;
    // Counted rather than collected in a set, because two apps may share a key and each then needs
    // its own row.
    for (const apps::InstalledApp& app : apps)
        ++wanted[keyOf(app)];
    QHash<QString, int> kept;
    for (int row = rowCount() - 1; row >= 0; --row) {
        const QString key = keyOf(m_apps[static_cast<size_t>(row)]);
        // With A, B, A shown and one A wanted, the walk from the end keeps the last A (1 <= 1),
        // removes B (1 > 0) and removes the first A (2 > 1). No key is then shown more often than
        // it is wanted.
        if (++kept[key] <= wanted.value(key))
            continue;
        beginRemoveRows({}, row, row);
        m_apps.erase(m_apps.begin() + row);
        endRemoveRows();
    }
    // Then row by row: the row there already, one further down that moves up, or a new one.
    for (int row = 0; row < static_cast<int>(apps.size()); ++row) {
        apps::InstalledApp& app = apps[static_cast<size_t>(row)];
        const QString key = keyOf(app);
        // Rows above this one are already settled, so the search starts here; a second app with
        // the same key thus pairs with the next row that holds it, not with the one just placed.
        const auto from = std::find_if(m_apps.cbegin() + row, m_apps.cend(),
                                       [&](const apps::InstalledApp& shown) { return keyOf(shown) == key; });
        if (from == m_apps.cend()) {
            beginInsertRows({}, row, row);
            m_apps.insert(m_apps.begin() + row, std::move(app));
            endInsertRows();
            continue;
        }
        const auto fromRow = static_cast<int>(from - m_apps.cbegin());
        if (fromRow != row) {
            // The row found is never above its target, so this is always a move up, for which Qt's
            // destination is simply the new row number. A move down would need one more.
            beginMoveRows({}, fromRow, fromRow, {}, row);
            // Moves one element up and shifts those between down by one: with A, B, C shown, row 0
            // and fromRow 2, the result is C, A, B.
            std::rotate(m_apps.begin() + row, m_apps.begin() + fromRow, m_apps.begin() + fromRow + 1);
            endMoveRows();
        }
        // Comes after the move has ended, so that the change is announced for the row where the
        // app now stands. Once the loop ends no old rows are left over, because the removals above
        // left no surplus of any key.
        takeChangedFields(row, std::move(app));
    }
}

void InstalledAppsModel::clear()
{
    // An empty model would otherwise announce the removal of rows 0 to -1, which is not a valid
    // range.
    if (m_apps.empty())
        return;
    beginRemoveRows({}, 0, rowCount() - 1);
    m_apps.clear();
    endRemoveRows();
}

void InstalledAppsModel::takeChangedFields(int row, apps::InstalledApp app)
{
    apps::InstalledApp& shown = m_apps[static_cast<size_t>(row)];
    // Compared before the assignment below, which overwrites the old values.
    const QList<int> roles = changedRoles(shown, app);
    // Stored even when no role differs: the comparison leaves out bundleContainer, which keyOf
    // uses for an app without an identifier.
    shown = std::move(app);
    if (!roles.isEmpty())
        emit dataChanged(index(row), index(row), roles);
}
