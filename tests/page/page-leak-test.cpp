// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "platform/preference-store.h"
#include "support/await-task.h"
#include "support/process-ends.h"
#include "support/silenced-streams.h"
#include "support/time-limits.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define VELKARO_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELKARO_LEAK_CHECK 1
#endif
#endif

#ifdef VELKARO_LEAK_CHECK
#include <sanitizer/lsan_interface.h>

namespace {

constexpr int rounds = 1000;

// The listing command as a plain shell script: the test is about what our process keeps, and a
// thousand starts of the simulated tools' interpreter would only make it slow. Every fifth listing
// fails, so that failures, with their stacks, go through the same thousand rounds. Each listing
// records its process id, so that the test can tell when the page has heard the last one end.
const QByteArray fastListing = R"(#!/bin/sh
echo $$ >> "$VELKARO_LEAK_PROCESSES"
if [ -e "$VELKARO_LEAK_FAIL" ]; then echo "no devices this time" >&2; exit 1; fi
cat "$VELKARO_LEAK_LISTING"
)";

const QByteArray fourDevices = R"({"devices" : {"com.apple.CoreSimulator.SimRuntime.iOS-18-2" : [
    {"udid" : "A", "name" : "Alpha", "state" : "Shutdown"},
    {"udid" : "B", "name" : "Bravo", "state" : "Booted"},
    {"udid" : "C", "name" : "Charlie", "state" : "Shutdown"},
    {"udid" : "A", "name" : "Alpha again", "state" : "Shutdown"}
]}})";

void writeFile(const QString& path, const QByteArray& content, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    file.setPermissions(permissions);
}

} // namespace
#endif

// Many listings and heart presses in one process leave nothing behind that nobody can free: every
// coroutine frame, runner, process and failure of a listing is released when the listing ends,
// whether it won, failed or was overtaken by a later one.
class PageLeakTest : public QObject {
    Q_OBJECT

private slots:
    void thousandListingsAndTogglesLeakNothing()
    {
#ifndef VELKARO_LEAK_CHECK
        QSKIP("leaks are counted only in the sanitizer build (preset asan)");
#else
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString failMarker = folder.filePath(QStringLiteral("fail"));
        writeFile(folder.filePath(QStringLiteral("xcrun")), fastListing,
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(folder.filePath(QStringLiteral("listing.json")), fourDevices,
                  QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PATH", folder.path().toUtf8() + ':' + qgetenv("PATH"));
        qputenv("VELKARO_LEAK_LISTING", folder.filePath(QStringLiteral("listing.json")).toUtf8());
        qputenv("VELKARO_LEAK_FAIL", failMarker.toUtf8());
        const QString processes = folder.filePath(QStringLiteral("processes"));
        qputenv("VELKARO_LEAK_PROCESSES", processes.toUtf8());
        auto store = std::make_unique<PreferenceStore>(folder.filePath(QStringLiteral("store.json")));

        QRandomGenerator random(rounds);
        // Checked once the streams are back, since a check reports on the silenced standard output.
        int stuckRound = -1;
        bool everyListingEnded = false;
        {
            const SilencedStreams silenced;
            SimulatorListPageState page(PageEnvironment{store.get(), {}});
            page.componentComplete();
            qsizetype listingsStarted = 1;
            for (int round = 0; round < rounds; ++round) {
                if (round % 5 == 4)
                    writeFile(failMarker, {}, QFile::ReadOwner | QFile::WriteOwner);
                else
                    QFile::remove(failMarker);
                // Some listings overlap, so that some end overtaken by a later one.
                const int listings = 1 + random.bounded(3);
                for (int i = 0; i < listings; ++i)
                    page.fetchSimulators();
                listingsStarted += listings;
                if (page.simulators()->rowCount() > 0) {
                    const int row = random.bounded(page.simulators()->rowCount());
                    page.toggleFavorite(page.simulators()->devices().at(static_cast<size_t>(row)).udid);
                }
                if (!QTest::qWaitFor([&] { return !page.isLoading(); }, operationTimeLimitMs)) {
                    stuckRound = round;
                    break;
                }
            }
            // The page is no longer loading once the newest listing has ended, while listings that
            // it overtook may still run. Their frames are freed only when they are resumed, and the
            // event loop does not run again after this test: a frame still waiting then would be
            // reported at exit although it would have ended.
            if (stuckRound < 0)
                everyListingEnded = waitUntilEndsAreHeard(processes, listingsStarted);
            store->waitForWrites();
        }
        QVERIFY2(stuckRound < 0, qPrintable(QStringLiteral("round %1 never ended").arg(stuckRound)));
        QVERIFY2(everyListingEnded, "some listing's process was never heard to end");
        // The page and its store are gone; what is still allocated and reachable from nowhere is a leak.
        store.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(__lsan_do_recoverable_leak_check(), 0);
#endif
    }
};

QTEST_GUILESS_MAIN(PageLeakTest)
#include "page-leak-test.moc"
