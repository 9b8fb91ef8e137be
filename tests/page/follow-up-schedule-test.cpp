// SPDX-License-Identifier: MIT

#include "page/follow-up-schedule.h"
#include "support/captured-stream.h"
#include "support/time-limits.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// When follow-up listings come due. The page's own tests drive the common case through the real
// device set; these take the schedule alone where the page cannot easily get it.
class FollowUpScheduleTest : public QObject {
    Q_OBJECT

private slots:
    // A set that the system refuses to watch: one line on the console, then a listing every 30 s.
    void unwatchableSetIsPolled()
    {
        QTemporaryDir folder;
        const QString gone = folder.filePath(QStringLiteral("Devices"));
        CapturedStream errors(STDERR_FILENO);

        FollowUpSchedule schedule(gone, FollowUpSchedule::defaultQuietPeriod);

        const QStringList lines = errors.takeLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(gone), qPrintable(lines.first()));
        const QList<QTimer*> timers = schedule.findChildren<QTimer*>();
        QVERIFY(std::any_of(timers.cbegin(), timers.cend(), [](const QTimer* timer) {
            return timer->isActive() && std::chrono::milliseconds(timer->intervalAsDuration()) ==
                                            std::chrono::milliseconds(FollowUpSchedule::pollInterval);
        }));
    }

    // A set that never stops changing still gets a listing, long before the changes stop.
    void endlessChangesStillComeDue()
    {
        QTemporaryDir folder;
        const QString set = folder.filePath(QStringLiteral("Devices"));
        QVERIFY(QDir().mkpath(set + QStringLiteral("/A")));
        FollowUpSchedule schedule(set, 100ms);
        QSignalSpy due(&schedule, &FollowUpSchedule::due);

        // A change every 20 ms, each well within the quiet period, for as long as it takes.
        QDeadlineTimer giveUp(operationTimeLimit);
        for (int change = 0; due.isEmpty() && !giveUp.hasExpired(); ++change) {
            const QString name = set + QStringLiteral("/A/%1").arg(change);
            QVERIFY(QDir().mkdir(name));
            QVERIFY(QDir().rmdir(name));
            QTest::qWait(20);
        }
        QCOMPARE(due.count(), 1);
        QVERIFY(schedule.changesHeard() > 1);
    }
};

QTEST_GUILESS_MAIN(FollowUpScheduleTest)
#include "follow-up-schedule-test.moc"
