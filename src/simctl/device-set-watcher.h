// SPDX-License-Identifier: MIT

#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>

namespace simctl {

// Where CoreSimulator keeps this user's devices, the ones that simctl lists: a folder per device,
// each holding the device's device.plist, which is rewritten whenever the device changes.
[[nodiscard]] QString deviceSetFolder();

// Tells when what simctl lists of a device set may have changed: a device folder added or
// removed, or a device's device.plist written (a device booted, shut down or renamed). It watches
// the set's folder and each device's device.plist, and a device's folder only while it has none;
// everything else that a device writes (its data/ folder, logs, caches) is not watched at all, so
// it costs nothing however much a booted device writes. Once the set's folder is gone (deleted by
// hand, a common cure for a broken simulator) it watches the nearest folder above it that exists,
// and takes up the set and its devices again when the set is made again. A device.plist that was
// rewritten is read at once for the state it holds, ahead of the listing that the change calls for.
class DeviceSetWatcher : public QObject {
    Q_OBJECT

public:
    // A set's folder that does not exist yet counts as one that the system refused to watch.
    explicit DeviceSetWatcher(QString folder, QObject* parent = nullptr);

    // Whether every device of the set is watched. The system may refuse a watch (too many of them,
    // a folder that cannot be read); the ones it did accept are still watched.
    [[nodiscard]] bool isComplete() const { return m_isComplete; }

signals:
    void changed();
    // A device's device.plist was rewritten and holds this state, named as a listing names
    // it; emitted right after the changed() that the rewrite gives. Not for a plist that cannot be
    // read (a half-written one) or whose state has no name: the listing will tell.
    void deviceStateRead(const QString& udid, const QString& state);
    // The system refused a watch that the set had been complete without.
    void becameIncomplete();

private:
    // What tells one version of a device.plist from another: a rewrite in place changes its size
    // or time, a replacement by rename its file number.
    struct PlistStamp {
        bool exists = false;
        quint64 fileNumber = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const PlistStamp&) const = default;
    };
    [[nodiscard]] static PlistStamp plistStampOf(const QString& deviceFolder);

    void onFolderChanged(const QString& folder);
    void onPlistChanged(const QString& plist);
    void lookAgain(const QString& deviceFolder);
    void readStateOf(const QString& deviceFolder);
    // The system refused a watch: the set is no longer complete, which is said once.
    void noteRefusedWatch();
    // Watches the set's folder where it exists, else the nearest folder above it, for the set to come
    // back.
    void watchSetOrWhereItWillBe();
    // Whether the set's coming back will be heard; false where the system refused the watch.
    bool watchNearestFolderAboveTheSet();
    void stopWatchingAboveTheSet();
    [[nodiscard]] bool isSetWatched() const;
    // Whether a device came or went.
    bool watchDevices();

    QString m_folder;
    // The folder above the set that is watched while the set is missing; empty while it is not.
    QString m_watchedAboveSet;
    QFileSystemWatcher m_watcher{this};
    // Each device's folder, with its device.plist as last seen.
    QHash<QString, PlistStamp> m_devices;
    bool m_isComplete = true;
};

} // namespace simctl
