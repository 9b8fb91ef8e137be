// SPDX-License-Identifier: MIT

#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

namespace simctl {

// Where CoreSimulator keeps this user's devices, the ones that simctl lists: a folder per device,
// each holding the device's device.plist, which is rewritten whenever the device changes.
[[nodiscard]] QString deviceSetFolder();

// Tells when anything in a device set on disk changes: a device folder added or removed, or a
// device.plist rewritten (a device booted, shut down or renamed). It watches the set's folder and
// each device's folder rather than the files, because a file replaced by a rename is a new file
// that a watch on the old one never hears of.
class DeviceSetWatcher : public QObject {
    Q_OBJECT

public:
    explicit DeviceSetWatcher(QString folder, QObject* parent = nullptr);

    // Whether every folder of the set is watched. The system may refuse a watch (too many of them,
    // a folder that cannot be read); the folders it did accept are still watched.
    [[nodiscard]] bool isComplete() const { return m_isComplete; }

signals:
    void changed();
    // The system refused a watch that the set had been complete without.
    void becameIncomplete();

private:
    void onFolderChanged(const QString& folder);
    void watchDeviceFolders();

    QString m_folder;
    QFileSystemWatcher m_watcher{this};
    bool m_isComplete = true;
};

} // namespace simctl
