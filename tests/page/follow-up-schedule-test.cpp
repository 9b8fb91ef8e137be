// SPDX-License-Identifier: MIT

#include "page/follow-up-schedule.h"
#include "support/captured-stream.h"
#include "support/time-limits.h"

#include <QDir>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// When follow-up listings come due. The page's own tests drive the common case through the real
// device set; these take the schedule alone where the page cannot easily get it.
class FollowUpScheduleTest : public QObject {
    Q_OBJECT

private slots:
    // A set that the system refuses to watch: one line on the console, then a listing at every
    // poll interval (30 s in the app) while the application is active.
    void unwatchableSetIsPolled()
    {
        QTemporaryDir folder;
        const QString gone = folder.filePath(QStringLiteral("Devices"));
        CapturedStream errors(STDERR_FILENO);

        FollowUpSchedule schedule(gone, FollowUpSchedule::defaultQuietPeriod, 200ms);
        QSignalSpy due(&schedule, &FollowUpSchedule::due);

        const QStringList lines = errors.takeLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(gone) && lines.first().contains(QStringLiteral("every 0.2 s")),
                 qPrintable(lines.first()));
        QTRY_VERIFY_WITH_TIMEOUT(due.count() >= 3, operationTimeLimitMs);
    }

    // A set that never stops changing still gets a listing, long before the changes stop.
    void endlessChangesStillComeDue()
    {
        QTemporaryDir folder;
        const QString set = folder.filePath(QStringLiteral("Devices"));
        QVERIFY(QDir().mkpath(set + QStringLiteral("/A")));
        FollowUpSchedule schedule(set, 100ms);
        QSignalSpy due(&schedule, &FollowUpSchedule::due);

        // The device's plist replaced every 20 ms, each well within the quiet period, for as long
        // as it takes.
        QDeadlineTimer giveUp(operationTimeLimit);
        while (due.isEmpty() && !giveUp.hasExpired()) {
            QSaveFile plist(set + QStringLiteral("/A/device.plist"));
            QVERIFY(plist.open(QIODevice::WriteOnly));
            QVERIFY(plist.write("<plist/>") > 0);
            QVERIFY(plist.commit());
            QTest::qWait(20);
        }
        QCOMPARE(due.count(), 1);
        QVERIFY(schedule.changesHeard() > 1);
    }
};

QTEST_GUILESS_MAIN(FollowUpScheduleTest)
#include "follow-up-schedule-test.moc"
