// SPDX-License-Identifier: MIT

#include "simctl/device-set-watcher.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <algorithm>

#include <sys/stat.h>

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

// One stat and no more: every write in a device's folder comes here, and a booted device writes a lot.
DeviceSetWatcher::PlistStamp DeviceSetWatcher::plistStampOf(const QString& deviceFolder)
{
    const QByteArray path = QFile::encodeName(deviceFolder + QStringLiteral("/device.plist"));
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return {};
#if defined(Q_OS_DARWIN)
    const timespec& modified = info.st_mtimespec;
#else
    const timespec& modified = info.st_mtim;
#endif
    return {true, static_cast<quint64>(info.st_ino), static_cast<qint64>(info.st_size),
            static_cast<qint64>(modified.tv_sec) * 1'000'000'000 + modified.tv_nsec};
}

void DeviceSetWatcher::onFolderChanged(const QString& folder)
{
    // Only the set's own folder gains and loses device folders; in a device's folder only its
    // device.plist says anything that simctl lists.
    if (folder == m_folder) {
        if (watchDeviceFolders())
            emit changed();
        return;
    }
    const auto known = m_plists.find(folder);
    if (known == m_plists.end())
        return;
    const PlistStamp now = plistStampOf(folder);
    if (now == *known)
        return;
    *known = now;
    emit changed();
}

// Keeps exactly the set's device folders watched, all added in one call: some systems rebuild their
// whole watch for each call, which a thousand devices one by one would make quadratic.
bool DeviceSetWatcher::watchDeviceFolders()
{
    const QDir set(m_folder);
    QSet<QString> present;
    for (const QString& name : set.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        present.insert(set.filePath(name));

    QStringList gone;
    for (auto known = m_plists.begin(); known != m_plists.end();) {
        if (present.contains(known.key())) {
            ++known;
        } else {
            gone.append(known.key());
            known = m_plists.erase(known);
        }
    }
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);

    QStringList added;
    for (const QString& folder : present) {
        if (!m_plists.contains(folder)) {
            added.append(folder);
            m_plists.insert(folder, plistStampOf(folder));
        }
    }
    if (added.isEmpty())
        return !gone.isEmpty();
    const QStringList refused = m_watcher.addPaths(added);
    // A device folder removed since it was listed cannot be watched either; that is no gap.
    const bool refusedAny = std::any_of(refused.cbegin(), refused.cend(),
                                        [](const QString& folder) { return QDir(folder).exists(); });
    if (refusedAny && m_isComplete) {
        m_isComplete = false;
        emit becameIncomplete();
    }
    return true;
}

} // namespace simctl
