// SPDX-License-Identifier: MIT

#include "simctl/device-set-watcher.h"

#include <QDir>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace simctl {

QString deviceSetFolder()
{
    return QDir::homePath() + QStringLiteral("/Library/Developer/CoreSimulator/Devices");
}

DeviceSetWatcher::DeviceSetWatcher(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &DeviceSetWatcher::onFolderChanged);
    m_isComplete = m_watcher.addPath(m_folder);
    watchDeviceFolders();
}

void DeviceSetWatcher::onFolderChanged(const QString& folder)
{
    // Only the set's own folder gains and loses device folders.
    if (folder == m_folder)
        watchDeviceFolders();
    emit changed();
}

// Keeps exactly the set's device folders watched, all added in one call: some systems rebuild their
// whole watch for each call, which a thousand devices one by one would make quadratic.
void DeviceSetWatcher::watchDeviceFolders()
{
    const QDir set(m_folder);
    QSet<QString> present;
    for (const QString& name : set.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        present.insert(set.filePath(name));

    QStringList gone;
    QSet<QString> watched;
    for (const QString& folder : m_watcher.directories()) {
        if (folder == m_folder)
            continue;
        if (present.contains(folder))
            watched.insert(folder);
        else
            gone.append(folder);
    }
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);

    QStringList added;
    for (const QString& folder : present)
        if (!watched.contains(folder))
            added.append(folder);
    if (added.isEmpty())
        return;
    const QStringList refused = m_watcher.addPaths(added);
    // A device folder removed since it was listed cannot be watched either; that is no gap.
    const bool refusedAny = std::any_of(refused.cbegin(), refused.cend(),
                                        [](const QString& folder) { return QDir(folder).exists(); });
    if (refusedAny && m_isComplete) {
        m_isComplete = false;
        emit becameIncomplete();
    }
}

} // namespace simctl
