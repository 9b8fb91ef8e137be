// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "platform/preference-store.h"
#include "support/await-task.h"
#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <optional>

namespace {

const QStringList stressDevices{"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7"};
constexpr int actionCount = 1000;
// Every so often the schedule lets everything end, so that the outcome of all ended operations can
// be checked against the page and the store, not only the order of what it saw on the way.
constexpr int actionsBetweenQuietPoints = 100;
constexpr int quietTimeoutMs = operationTimeLimitMs;

// Records each listing, by the number the test gave it, when the simulated tool starts and when it
// has ended, around the tool itself. The page cannot tell us which listing ended; this can.
const QByteArray listingRecorder = R"(#!/bin/sh
if [ "$1" = simctl ] && [ "$2" = list ]; then
  echo "$VELKARO_STRESS_LISTING" >> "$VELKARO_STRESS_DIR/started"
  "$VELKARO_SIMULATED_TOOLS/xcrun" "$@"
  status=$?
  echo "$VELKARO_STRESS_LISTING" >> "$VELKARO_STRESS_DIR/ended"
  exit $status
fi
exec "$VELKARO_SIMULATED_TOOLS/xcrun" "$@"
)";

QSet<int> numbersIn(const QString& path)
{
    QSet<int> numbers;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                numbers.insert(line.toInt());
    }
    return numbers;
}

QString delay(QRandomGenerator& random, int maxMs)
{
    return QString::number(random.bounded(maxMs + 1) / 1000.0, 'f', 3);
}

// What one listing prints: a failure, or a run of the test's devices under a runtime that carries
// the listing's number, so that the page's names tell which listing it shows.
// A failed listing's message names only its exit code, so the listing's number is carried there. Far
// fewer listings than this start between two quiet points, so the number is never ambiguous.
constexpr int failureCodes = 200;

int failureCode(int listing)
{
    return 2 + listing % failureCodes;
}

struct PlannedListing {
    bool fails = false;
    QStringList udids;
};

} // namespace

// A seeded random schedule of listings, boots and heart presses against one page, with random
// delays in the simulated tools so that operations end in any order. VELKARO_STRESS_SEED replays a
// schedule (the order in which the tools end still varies with the machine's load).
class PageStressTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    const QString m_storeFile = m_folder.filePath(QStringLiteral("store.json"));
    PreferenceStore m_store{m_storeFile};
    QRandomGenerator m_random;
    SimulatorListPageState* m_page = nullptr;
    std::map<int, PlannedListing> m_planned;
    int m_nextListing = 0;
    // Listings the page has started, as the test knows them the moment it starts them; the tool's
    // own record of a start is written by the child process, later and in its own time.
    QSet<int> m_startedListings;
    int m_shownListing = -1; // the listing whose outcome the page showed last
    int m_bootsPressed = 0;
    int m_bootsEnded = 0;
    QString m_violation;

    QString stressDir() const { return m_folder.filePath(QStringLiteral("stress")); }

    // The next listing to start, whoever starts it, takes the environment set here: the test's own
    // refreshes and the one that a successful boot starts.
    void prepareNextListing(int failurePercent = 15)
    {
        const int number = ++m_nextListing;
        PlannedListing plan;
        plan.fails = m_random.bounded(100) < failurePercent;
        qputenv("VELKARO_STRESS_LISTING", QByteArray::number(number));
        qputenv("VELKARO_SIMULATED_LIST_DELAY", delay(m_random, 100).toUtf8());
        if (plan.fails) {
            qputenv("VELKARO_SIMULATED_LIST_EXIT_CODE", QByteArray::number(failureCode(number)));
            qunsetenv("VELKARO_SIMULATED_LIST_STDOUT_FILE");
        } else {
            // Sometimes a device twice: every card of an identifier carries the same mark.
            const int count = 1 + m_random.bounded(int(stressDevices.size()) + 2);
            QByteArray devices;
            for (int i = 0; i < count; ++i) {
                const QString& udid = stressDevices.at(m_random.bounded(int(stressDevices.size())));
                plan.udids.append(udid);
                devices +=
                    QStringLiteral(R"(%1{"udid" : "%2", "name" : "Phone %2", "state" : "%3"})")
                        .arg(i ? QStringLiteral(",") : QString(), udid,
                             m_random.bounded(2) ? QStringLiteral("Booted") : QStringLiteral("Shutdown"))
                        .toUtf8();
            }
            const QString path = stressDir() + QStringLiteral("/listing-%1.json").arg(number);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(path));
            file.write(R"({"devices" : {"com.apple.CoreSimulator.SimRuntime.iOS-17-)" +
                       QByteArray::number(number) + R"(" : [)" + devices + "]}}");
            file.close();
            qunsetenv("VELKARO_SIMULATED_LIST_EXIT_CODE");
            qunsetenv("VELKARO_SIMULATED_LIST_STDERR");
            qputenv("VELKARO_SIMULATED_LIST_STDOUT_FILE", path.toUtf8());
        }
        m_planned[number] = plan;
    }

    // The page starts a listing's process before it returns, with the environment prepared last.
    void noteListingStarted() { m_startedListings.insert(m_nextListing); }

    // The listing whose outcome the page shows, or nothing while it shows its progress indicator.
    std::optional<int> shownListing(QString* problem) const
    {
        if (m_page->isLoading())
            return std::nullopt;
        static const QRegularExpression failed(QStringLiteral("exitCode (\\d+),"));
        static const QRegularExpression runtime(QStringLiteral("\\(iOS\\.17\\.(\\d+)\\)$"));
        if (m_page->bodyState() == SimulatorListPageState::BodyState::Failed) {
            const auto match = failed.match(m_page->errorMessage());
            const int code = match.captured(1).toInt();
            for (int listing = m_nextListing; listing > 0 && listing > m_nextListing - failureCodes;
                 --listing) {
                if (failureCode(listing) == code && m_planned.at(listing).fails)
                    return listing;
            }
            *problem = QStringLiteral("an error from no listing: ") + m_page->errorMessage();
            return std::nullopt;
        }
        const std::vector<simctl::SimulatorDevice>& devices = m_page->simulators()->devices();
        if (devices.empty()) {
            *problem = QStringLiteral("an empty page, which no listing gives");
            return std::nullopt;
        }
        const auto match = runtime.match(devices.front().name);
        return match.captured(1).toInt();
    }

    // Runs after every event: each action and each change that the page announces.
    void check()
    {
        if (!m_violation.isEmpty())
            return;
        const QStringList favorites = m_page->favoriteSimulators();
        for (const simctl::SimulatorDevice& device : m_page->simulators()->devices()) {
            if (device.isFavorite != favorites.contains(device.udid)) {
                m_violation = QStringLiteral("%1 is marked %2 but the favourites are %3")
                                  .arg(device.udid, device.isFavorite ? "on" : "off", favorites.join(u','));
                return;
            }
        }
        QString problem;
        const std::optional<int> shown = shownListing(&problem);
        if (!problem.isEmpty()) {
            m_violation = problem;
            return;
        }
        if (!shown)
            return;
        if (*shown < m_shownListing) {
            m_violation = QStringLiteral("listing %1 shown after the later-started listing %2")
                              .arg(*shown)
                              .arg(m_shownListing);
            return;
        }
        if (!numbersIn(stressDir() + QStringLiteral("/ended")).contains(*shown)) {
            m_violation = QStringLiteral("listing %1 shown before it ended").arg(*shown);
            return;
        }
        const PlannedListing& plan = m_planned.at(*shown);
        if (!plan.fails) {
            QStringList udids;
            for (const simctl::SimulatorDevice& device : m_page->simulators()->devices())
                udids.append(device.udid);
            QStringList expected = plan.udids;
            udids.sort();
            expected.sort();
            if (udids != expected) {
                m_violation = QStringLiteral("listing %1 shown as %2, printed %3")
                                  .arg(*shown)
                                  .arg(udids.join(u','), expected.join(u','));
                return;
            }
        }
        m_shownListing = *shown;
    }

    // Everything started has ended: boots have said how they went, every listing that started has
    // ended, and the page shows the one started last.
    void waitUntilQuiet()
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_bootsEnded, m_bootsPressed, quietTimeoutMs);
        const QString started = stressDir() + QStringLiteral("/started");
        const QString ended = stressDir() + QStringLiteral("/ended");
        QTRY_VERIFY_WITH_TIMEOUT(numbersIn(ended) == m_startedListings, quietTimeoutMs);
        QCOMPARE(numbersIn(started), numbersIn(ended));
        const int lastStarted = *std::max_element(m_startedListings.cbegin(), m_startedListings.cend());
        // A listing's record of its end comes just before the page hears of it.
        QString problem;
        QTRY_COMPARE_WITH_TIMEOUT(shownListing(&problem).value_or(-1), lastStarted, quietTimeoutMs);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(m_violation.isEmpty(), qPrintable(m_violation));
        QCOMPARE(storedFavorites(), m_page->favoriteSimulators());
    }

    QStringList storedFavorites()
    {
        m_store.waitForWrites();
        PreferenceStore nextRun(m_storeFile);
        return awaitTask(nextRun.open())->readTextList(favoriteSimulatorsKey).value_or(QStringList());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(QDir().mkpath(stressDir()));
        useSimulatedTools(m_folder);
        // Boot knows the stress devices, all shut down; the listings print their own files.
        QByteArray known = R"({"devices" : {"com.apple.CoreSimulator.SimRuntime.iOS-17-0" : [)";
        for (const QString& udid : stressDevices)
            known += QStringLiteral(R"(%1{"udid" : "%2", "name" : "Phone %2", "state" : "Shutdown"})")
                         .arg(udid == stressDevices.first() ? QString() : QStringLiteral(","), udid)
                         .toUtf8();
        useSimulatedListing(m_folder, known + "]}}");

        const QString recorder = m_folder.filePath(QStringLiteral("recorder/xcrun"));
        QVERIFY(QDir().mkpath(QFileInfo(recorder).absolutePath()));
        QFile file(recorder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(listingRecorder);
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", QFileInfo(recorder).absolutePath().toUtf8() + ':' + qgetenv("PATH"));
        qputenv("VELKARO_STRESS_DIR", stressDir().toUtf8());
    }

    // Listing A starts, then B; A fails while B runs, then B succeeds: the page shows B's devices,
    // not A's error, since B is the latest-started listing that has ended.
    void successEndingAfterAnEarlierFailureShowsTheDevices()
    {
        SimulatorListPageState page(PageEnvironment{&m_store, {}});
        m_page = &page;
        SimulatedCommandHold later(m_folder, "LIST", QStringLiteral("release later"));
        prepareNextListing();
        page.componentComplete();
        noteListingStarted();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), quietTimeoutMs);

        prepareNextListing(100);
        page.fetchSimulators();
        noteListingStarted();
        prepareNextListing(0);
        const int laterListing = m_nextListing;
        later.holdNewRuns();
        page.fetchSimulators();
        noteListingStarted();
        later.stopHoldingNewRuns();

        QTRY_COMPARE_WITH_TIMEOUT(page.bodyState(), SimulatorListPageState::BodyState::Failed,
                                  quietTimeoutMs);
        later.release();
        QTRY_COMPARE_WITH_TIMEOUT(page.bodyState(), SimulatorListPageState::BodyState::Listed,
                                  quietTimeoutMs);
        QCOMPARE(page.errorMessage(), QString());
        QString problem;
        QCOMPARE(shownListing(&problem).value_or(-1), laterListing);
        m_page = nullptr;
        m_shownListing = -1;
    }

    void randomScheduleKeepsMarksListingsAndStoreConsistent()
    {
        const QByteArray replay = qgetenv("VELKARO_STRESS_SEED");
        const quint32 seed = replay.isEmpty() ? QRandomGenerator::global()->generate() : replay.toUInt();
        qInfo("stress schedule seed %u (replay with VELKARO_STRESS_SEED=%u)", seed, seed);
        m_random.seed(seed);

        SimulatorListPageState page(PageEnvironment{&m_store, {}});
        m_page = &page;
        QAbstractItemModelTester tester(page.simulators());
        for (auto signal :
             {&SimulatorListPageState::isLoadingChanged, &SimulatorListPageState::errorMessageChanged,
              &SimulatorListPageState::bodyStateChanged, &SimulatorListPageState::favoriteSimulatorsChanged})
            connect(&page, signal, this, &PageStressTest::check);
        // A successful boot starts its listing just before it shows its message.
        connect(&page, &SimulatorListPageState::messageShown, this, [this](const QString& message) {
            ++m_bootsEnded;
            if (message.startsWith(QStringLiteral("Successfully booted")))
                noteListingStarted();
            prepareNextListing();
            check();
        });

        prepareNextListing();
        page.componentComplete();
        noteListingStarted();
        prepareNextListing();
        for (int action = 1; action <= actionCount; ++action) {
            const int kind = m_random.bounded(100);
            if (kind < 40) {
                page.fetchSimulators();
                noteListingStarted();
                prepareNextListing();
            } else if (kind < 55) {
                // Now and then every device is shut down again, so that boots keep succeeding.
                if (m_random.bounded(4) == 0)
                    QDir(m_folder.filePath(QStringLiteral("state"))).removeRecursively();
                qputenv("VELKARO_SIMULATED_BOOT_DELAY", delay(m_random, 50).toUtf8());
                qputenv("VELKARO_SIMULATED_OPEN_DELAY", delay(m_random, 20).toUtf8());
                ++m_bootsPressed;
                page.bootSimulator(stressDevices.at(m_random.bounded(int(stressDevices.size()))));
            } else if (page.simulators()->rowCount() > 0) {
                const int row = m_random.bounded(page.simulators()->rowCount());
                page.toggleFavorite(page.simulators()->devices().at(static_cast<size_t>(row)).udid);
            }
            check();
            QTest::qWait(m_random.bounded(15));
            QVERIFY2(m_violation.isEmpty(),
                     qPrintable(QStringLiteral("after action %1: ").arg(action) + m_violation));
            if (action % actionsBetweenQuietPoints == 0) {
                waitUntilQuiet();
                if (QTest::currentTestFailed())
                    return;
            }
        }
        m_page = nullptr;
    }
};

QTEST_GUILESS_MAIN(PageStressTest)
#include "page-stress-test.moc"
