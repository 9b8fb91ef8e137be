// SPDX-License-Identifier: MIT

#include "simctl/device-set-watcher.h"

#include "simctl/device-plist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>

#include <sys/stat.h>

namespace simctl {

namespace {

QString plistIn(const QString& deviceFolder)
{
    return deviceFolder + QStringLiteral("/device.plist");
}

QString nearestExistingFolderAbove(const QString& path)
{
    QFileInfo folder(QFileInfo(path).absolutePath());
    while (!folder.isDir() && !folder.isRoot())
        folder.setFile(folder.absolutePath());
    return folder.absoluteFilePath();
}

} // namespace

QString deviceSetFolder()
{
    return QDir::homePath() + QStringLiteral("/Library/Developer/CoreSimulator/Devices");
}

DeviceSetWatcher::DeviceSetWatcher(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &DeviceSetWatcher::onFolderChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &DeviceSetWatcher::onPlistChanged);
    m_isComplete = m_watcher.addPath(m_folder);
    watchDevices();
}

DeviceSetWatcher::PlistStamp DeviceSetWatcher::plistStampOf(const QString& deviceFolder)
{
    const QByteArray path = QFile::encodeName(plistIn(deviceFolder));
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
    if (folder == m_folder || folder == m_watchedAboveSet) {
        watchSetOrWhereItWillBe();
        if (watchDevices())
            emit changed();
        return;
    }
    // A device folder is watched only while it has no device.plist.
    if (m_devices.contains(folder))
        lookAgain(folder);
}

void DeviceSetWatcher::onPlistChanged(const QString& plist)
{
    const QString folder = QFileInfo(plist).path();
    if (m_devices.contains(folder))
        lookAgain(folder);
}

// A watch on a file holds on to the file, not its name: once a new device.plist has been renamed
// over it, or it was removed, the watch is made anew on whatever the name now holds: the plist where
// there is one, else the device's folder, so that the plist's arrival is heard.
void DeviceSetWatcher::lookAgain(const QString& folder)
{
    m_watcher.removePaths({plistIn(folder), folder});
    const PlistStamp now = plistStampOf(folder);
    const bool watched = (now.exists && m_watcher.addPath(plistIn(folder))) || m_watcher.addPath(folder);
    if (!watched && QDir(folder).exists())
        noteRefusedWatch();
    PlistStamp& known = m_devices[folder];
    if (now == known)
        return;
    known = now;
    emit changed();
    if (now.exists)
        readStateOf(folder);
}

// CoreSimulator names a device's folder after its identifier.
void DeviceSetWatcher::readStateOf(const QString& deviceFolder)
{
    if (const std::optional<QString> state = stateInDevicePlist(plistIn(deviceFolder)))
        emit deviceStateRead(QFileInfo(deviceFolder).fileName(), *state);
}

// A watch on a folder holds on to the folder, not its name: the system ends it when the folder is
// deleted, and a set made again under the same name is a new folder to watch.
void DeviceSetWatcher::watchSetOrWhereItWillBe()
{
    // Ends unless the set keeps going and coming back between two looks.
    for (;;) {
        if (QFileInfo(m_folder).isDir()) {
            if (isSetWatched() || m_watcher.addPath(m_folder)) {
                stopWatchingAboveTheSet();
                return;
            }
            if (QFileInfo(m_folder).isDir()) {
                noteRefusedWatch();
                return;
            }
        }
        // Where the system still counts the gone folder as watched, it would hear nothing of a new one.
        if (isSetWatched())
            m_watcher.removePath(m_folder);
        if (!watchNearestFolderAboveTheSet())
            return;
        // The set may have come back before the watch above it began.
        if (!QFileInfo(m_folder).isDir())
            return;
    }
}

bool DeviceSetWatcher::watchNearestFolderAboveTheSet()
{
    const QString above = nearestExistingFolderAbove(m_folder);
    if (above == m_watchedAboveSet && m_watcher.directories().contains(above))
        return true;
    stopWatchingAboveTheSet();
    if (!m_watcher.addPath(above)) {
        noteRefusedWatch();
        return false;
    }
    m_watchedAboveSet = above;
    return true;
}

void DeviceSetWatcher::stopWatchingAboveTheSet()
{
    if (m_watchedAboveSet.isEmpty())
        return;
    m_watcher.removePath(m_watchedAboveSet);
    m_watchedAboveSet.clear();
}

bool DeviceSetWatcher::isSetWatched() const
{
    return m_watcher.directories().contains(m_folder);
}

void DeviceSetWatcher::noteRefusedWatch()
{
    if (!m_isComplete)
        return;
    m_isComplete = false;
    emit becameIncomplete();
}

// Keeps exactly the set's devices watched, all added in one call: some systems rebuild their whole
// watch for each call, which a thousand devices one by one would make quadratic.
bool DeviceSetWatcher::watchDevices()
{
    const QDir set(m_folder);
    QSet<QString> present;
    for (const QString& name : set.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        present.insert(set.filePath(name));

    QStringList gone;
    for (auto known = m_devices.begin(); known != m_devices.end();) {
        if (present.contains(known.key())) {
            ++known;
        } else {
            gone << known.key() << plistIn(known.key());
            known = m_devices.erase(known);
        }
    }
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);

    QStringList added;
    for (const QString& folder : present) {
        if (m_devices.contains(folder))
            continue;
        const PlistStamp plist = plistStampOf(folder);
        m_devices.insert(folder, plist);
        added << (plist.exists ? plistIn(folder) : folder);
    }
    if (added.isEmpty())
        return !gone.isEmpty();
    const QStringList refused = m_watcher.addPaths(added);
    // A device removed since it was listed cannot be watched either; that is no gap.
    const bool refusedAny = std::any_of(refused.cbegin(), refused.cend(),
                                        [](const QString& path) { return QFileInfo::exists(path); });
    if (refusedAny)
        noteRefusedWatch();
    return true;
}

} // namespace simctl
