// SPDX-License-Identifier: MIT

#include "platform/open-file-limit.h"

#include <QScopeGuard>
#include <QTest>

#include <algorithm>

#include <sys/resource.h>

// Checks how the soft limit on open files is raised, first as plain arithmetic and then on the
// running process. A table feeds soft and hard limits to the pure function and compares the result
// with the limit expected. The process test then lowers its own soft limit, lets the code raise it
// again and uses that same pure function to work out the expected value, so it holds on machines
// with different hard limits.
Q_DECLARE_METATYPE(rlim_t)

class OpenFileLimitTest : public QObject {
    Q_OBJECT

private slots:
    void raisedSoftLimit_data()
    {
        QTest::addColumn<rlim_t>("soft");
        QTest::addColumn<rlim_t>("hard");
        QTest::addColumn<rlim_t>("raised");
        QTest::newRow("soft below a hard limit below the most")
            << rlim_t{256} << rlim_t{4096} << rlim_t{4096};
        QTest::newRow("soft below a hard limit above the most")
            << rlim_t{256} << rlim_t{1048576} << rlim_t{10240};
        // An infinite hard limit does not make the result infinite: 256 still goes up to 10240.
        QTest::newRow("hard limit infinite") << rlim_t{256} << RLIM_INFINITY << rlim_t{10240};
        QTest::newRow("already at the hard limit") << rlim_t{1024} << rlim_t{1024} << rlim_t{1024};
        QTest::newRow("already at the most") << rlim_t{10240} << RLIM_INFINITY << rlim_t{10240};
        QTest::newRow("above the most, never lowered") << rlim_t{65536} << RLIM_INFINITY << rlim_t{65536};
        QTest::newRow("both infinite") << RLIM_INFINITY << RLIM_INFINITY << RLIM_INFINITY;
    }
    void raisedSoftLimit()
    {
        QFETCH(rlim_t, soft);
        QFETCH(rlim_t, hard);
        QFETCH(rlim_t, raised);
        QCOMPARE(open_file_limit::raisedSoftLimit(soft, hard), raised);
    }

    // This process, started with launchd's usual soft limit for apps from the Finder, or below its
    // hard limit however low that is.
    void raisesThisProcessSoftLimit()
    {
        rlimit before{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &before), 0);
        // Puts the soft limit back even when a failing check returns early.
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &before); });
        rlimit lowered = before;
        // A hard limit of 4096 gives 256, one of 100 gives 50, which leaves room to raise.
        lowered.rlim_cur = std::min<rlim_t>(256, before.rlim_max / 2);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

        QVERIFY(open_file_limit::raiseSoftLimit());
        rlimit after{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &after), 0);
        QCOMPARE(after.rlim_cur, open_file_limit::raisedSoftLimit(lowered.rlim_cur, before.rlim_max));
        QVERIFY(after.rlim_cur > lowered.rlim_cur);
        QCOMPARE(after.rlim_max, before.rlim_max);
        // A second time there is nothing left to ask for.
        QVERIFY(open_file_limit::raiseSoftLimit());
    }
};

QTEST_APPLESS_MAIN(OpenFileLimitTest)
#include "open-file-limit-test.moc"
