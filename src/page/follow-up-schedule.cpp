// SPDX-License-Identifier: MIT

#include "page/follow-up-schedule.h"

#include "platform/console.h"

#include <QGuiApplication>

FollowUpSchedule::FollowUpSchedule(const QString& deviceSetFolder, std::chrono::milliseconds quietPeriod,
                                   std::chrono::milliseconds pollInterval, QObject* parent)
    : QObject(parent)
    , m_deviceSetFolder(deviceSetFolder)
    , m_watcher(deviceSetFolder, this)
    , m_quietPeriod(quietPeriod)
    , m_pollInterval(pollInterval)
{
    m_quietEnd.setSingleShot(true);
    connect(&m_quietEnd, &QTimer::timeout, this, &FollowUpSchedule::emitDue);
    connect(&m_watcher, &simctl::DeviceSetWatcher::changed, this, &FollowUpSchedule::onChanged);
    connect(&m_watcher, &simctl::DeviceSetWatcher::becameIncomplete, this, &FollowUpSchedule::pollInstead);
    connect(&m_watcher, &simctl::DeviceSetWatcher::deviceStateRead, this, &FollowUpSchedule::deviceStateRead);
    if (!m_watcher.isComplete())
        pollInstead();
}

void FollowUpSchedule::onChanged()
{
    ++m_changesHeard;
    if (!m_quietEnd.isActive())
        m_longestWaitEnd.setRemainingTime(m_quietPeriod * longestWaitInQuietPeriods);
    const auto untilLongestWaitEnds =
        std::chrono::ceil<std::chrono::milliseconds>(m_longestWaitEnd.remainingTimeAsDuration());
    m_quietEnd.start(std::min(m_quietPeriod, untilLongestWaitEnds));
}

void FollowUpSchedule::pollInstead()
{
    if (m_poll)
        return;
    console::writeLines(console::Stream::Errors,
                        QStringLiteral("Cannot watch the simulator devices in %1; looking for changes every "
                                       "%2 s while Velkaro is active instead.")
                            .arg(m_deviceSetFolder)
                            .arg(std::chrono::duration<double>(m_pollInterval).count()));
    m_poll = new QTimer(this);
    m_poll->setInterval(m_pollInterval);
    connect(m_poll, &QTimer::timeout, this, &FollowUpSchedule::emitDue);
    m_sinceLastDue.start();
    // Without a windowing system (tests, a command-line run) there is no activity to follow. qGuiApp
    // would not tell: it is a plain cast of whatever application there is.
    auto* guiApplication = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (guiApplication)
        connect(guiApplication, &QGuiApplication::applicationStateChanged, this,
                &FollowUpSchedule::onApplicationStateChanged);
    onApplicationStateChanged(guiApplication ? QGuiApplication::applicationState() : Qt::ApplicationActive);
}

void FollowUpSchedule::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive) {
        m_poll->stop();
        return;
    }
    if (m_poll->isActive())
        return;
    m_poll->start();
    // Back after a while away: the devices may have changed meanwhile.
    if (m_sinceLastDue.hasExpired(m_pollInterval.count()))
        emitDue();
}

void FollowUpSchedule::emitDue()
{
    m_sinceLastDue.start();
    emit due();
}
