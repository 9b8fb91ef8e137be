// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/device-set-watcher.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

// When the page's quiet follow-up listings are due, so that the list follows the devices without a
// press of refresh and costs nothing while nothing changes. A device set that can be watched makes
// one due a moment after it stops changing: a boot rewrites its device several times, and a burst
// of writes should cost one listing. Where the system refuses to watch the set, one is due every
// 30 s while the application is active. The page makes a schedule only once a device set exists.
class FollowUpSchedule : public QObject {
    Q_OBJECT

public:
    // Long enough to take in a burst of writes, short enough that the list follows within a second.
    static constexpr std::chrono::milliseconds defaultQuietPeriod{100};
    // A set that never stops changing still gets a listing this many quiet periods after its first
    // change.
    static constexpr int longestWaitInQuietPeriods = 10;
    static constexpr std::chrono::seconds defaultPollInterval{30};

    // Tests that make a burst of changes, or wait for polls, set the two periods so that the burst
    // or the test, not the machine's speed, decides.
    FollowUpSchedule(const QString& deviceSetFolder, std::chrono::milliseconds quietPeriod,
                     std::chrono::milliseconds pollInterval = defaultPollInterval, QObject* parent = nullptr);

    // How many changes of the set have been heard so far: a listing that started after the latest
    // of them has seen them all.
    [[nodiscard]] quint64 changesHeard() const { return m_changesHeard; }

signals:
    void due();
    // A device's state, read at once from its rewritten device.plist (simctl::DeviceSetWatcher),
    // after the change is counted in changesHeard() and before the follow-up that it makes due.
    void deviceStateRead(const QString& udid, const QString& state);

private:
    void onChanged();
    void pollInstead();
    void onApplicationStateChanged(Qt::ApplicationState state);
    void emitDue();

    QString m_deviceSetFolder;
    simctl::DeviceSetWatcher m_watcher;
    std::chrono::milliseconds m_quietPeriod;
    std::chrono::milliseconds m_pollInterval;
    QTimer m_quietEnd{this};
    QDeadlineTimer m_longestWaitEnd;
    quint64 m_changesHeard = 0;
    // Only where the set cannot be watched.
    QTimer* m_poll = nullptr;
    QElapsedTimer m_sinceLastDue;
};
