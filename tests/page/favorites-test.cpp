// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "platform/failure.h"
#include "platform/preference-store.h"
#include "support/await-task.h"
#include "support/captured-stream.h"
#include "support/page-state-test.h"
#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <qcorotask.h>

#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace {

// Devices A to D in this order; the page marks and sorts them from the favourites.
const QByteArray fourDevices = R"({"devices" : {"com.apple.CoreSimulator.SimRuntime.iOS-18-2" : [
    {"udid" : "A", "name" : "Alpha", "state" : "Shutdown"},
    {"udid" : "B", "name" : "Bravo", "state" : "Shutdown"},
    {"udid" : "", "name" : "Nameless", "state" : "Shutdown"},
    {"udid" : "D", "name" : "Delta", "state" : "Booted"}
]}})";

QStringList udidsOf(ListedDevicesModel* model)
{
    QStringList udids;
    for (const simctl::SimulatorDevice& device : model->devices())
        udids << device.udid;
    return udids;
}

QStringList favoriteUdidsOf(ListedDevicesModel* model)
{
    QStringList udids;
    for (const simctl::SimulatorDevice& device : model->devices())
        if (device.isFavorite)
            udids << device.udid;
    return udids;
}

} // namespace

// The favourites as the user sees them across presses and runs: every "run" is a new page state
// over a store that has been forgotten and reads its file again.
class FavoritesTest : public QObject, public PageStateTest {
    Q_OBJECT

private:
    void store(const QVariant& value)
    {
        PreferenceStore& preferences = m_store.open();
        if (value.isValid())
            preferences.writeTextList(favoriteSimulatorsKey, value.toStringList());
        preferences.waitForWrites();
        m_store.reopen();
    }

    void storeRaw(const QByteArray& json)
    {
        QFile file(m_store.filePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        file.close();
        m_store.reopen();
    }

private slots:
    void init()
    {
        startAfresh();
        useSimulatedListing(m_folder, fourDevices);
    }

    void storedFavoritesAreListedFirstAtStart_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("favorites");
        QTest::newRow("no entry") << QVariant() << QStringList{"A", "B", "", "D"} << QStringList{};
        QTest::newRow("empty list") << QVariant(QStringList{}) << QStringList{"A", "B", "", "D"}
                                    << QStringList{};
        QTest::newRow("two, in listing order")
            << QVariant(QStringList{"D", "B"}) << QStringList{"B", "D", "A", ""} << QStringList{"B", "D"};
        QTest::newRow("unlisted and differently cased ids mark nothing")
            << QVariant(QStringList{"gone", "a"}) << QStringList{"A", "B", "", "D"} << QStringList{};
        QTest::newRow("empty identifier")
            << QVariant(QStringList{""}) << QStringList{"", "A", "B", "D"} << QStringList{""};
    }
    void storedFavoritesAreListedFirstAtStart()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, order);
        QFETCH(QStringList, favorites);
        store(stored);
        SimulatorListPageState page(environment());
        QStringList firstListed;
        connect(&page, &SimulatorListPageState::isLoadingChanged, this, [&] {
            if (!page.isLoading() && firstListed.isEmpty())
                firstListed = udidsOf(page.simulators());
        });
        startPage(page);
        QCOMPARE(firstListed, order); // the first listed frame already puts them first
        QCOMPARE(udidsOf(page.simulators()), order);
        QCOMPARE(favoriteUdidsOf(page.simulators()), favorites);
    }

    void marksAndUnmarksAreStoredInOrder()
    {
        store(QStringList{"gone"});
        SimulatorListPageState page(environment());
        QAbstractItemModelTester tester(page.simulators());
        startPage(page);
        ListedDevicesModel* devices = page.simulators();

        page.toggleFavorite("A");
        page.toggleFavorite("B");
        QCOMPARE(udidsOf(devices), (QStringList{"A", "B", "", "D"})); // cards keep their places
        QCOMPARE(favoriteUdidsOf(devices), (QStringList{"A", "B"}));
        QCOMPARE(storedFavorites(), (QStringList{"gone", "A", "B"}));

        page.toggleFavorite("A");
        QCOMPARE(favoriteUdidsOf(devices), QStringList{"B"});
        QCOMPARE(storedFavorites(), (QStringList{"gone", "B"}));

        page.toggleFavorite("");
        QCOMPARE(storedFavorites(), (QStringList{"gone", "B", ""}));

        // The next listing puts the new favourites first.
        page.fetchSimulators();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), operationTimeLimitMs);
        QCOMPARE(udidsOf(devices), (QStringList{"B", "", "A", "D"}));
    }

    void markThenUnmarkRestoresWhatWasStored_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no entry") << QVariant() << QStringList{};
        QTest::newRow("others") << QVariant(QStringList{"x", "B"}) << QStringList{"x", "B"};
    }
    void markThenUnmarkRestoresWhatWasStored()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, expected);
        store(stored);
        SimulatorListPageState page(environment());
        startPage(page);
        page.toggleFavorite("A");
        page.toggleFavorite("A");
        QCOMPARE(storedFavorites(), expected);
    }

    void rapidPressesStoreTheFinalList()
    {
        SimulatorListPageState page(environment());
        startPage(page);
        for (int press = 0; press < 25; ++press)
            page.toggleFavorite("D");
        QCOMPARE(favoriteUdidsOf(page.simulators()), QStringList{"D"});
        QTRY_COMPARE_WITH_TIMEOUT(storedFavorites(), QStringList{"D"}, operationTimeLimitMs);
    }

    // A duplicate left behind would bring the device back marked at the next listing.
    void unmarkingRemovesEveryCopy()
    {
        store(QStringList{"B", "A", "B"});
        SimulatorListPageState page(environment());
        startPage(page);
        page.toggleFavorite("B");
        QCOMPARE(storedFavorites(), QStringList{"A"});
    }

    void unreadableValueFailsTheLoadQuietlyAndTheFirstSaveReplacesIt()
    {
        storeRaw(R"({"velkaro.favoriteSimulators": 42})");
        SimulatorListPageState page(environment());
        startPage(page);
        QCOMPARE(page.bodyState(), SimulatorListPageState::BodyState::Listed);
        QCOMPARE(favoriteUdidsOf(page.simulators()), QStringList{});
        page.toggleFavorite("B");
        QCOMPARE(storedFavorites(), QStringList{"B"});
    }

    // The hearts keep what the user asked for, and the message bar says why the next run will not
    // see it. A file in the settings folder's place refuses everyone, root included.
    void aFailedSaveKeepsTheHeartAndSaysWhy_data()
    {
        QTest::addColumn<bool>("folderIsAFile"); // else: a read-only folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("a file in the folder's place") << true << QStringLiteral("Not a directory");
        QTest::newRow("read-only folder") << false << QStringLiteral("Permission denied");
    }
    void aFailedSaveKeepsTheHeartAndSaysWhy()
    {
        QFETCH(bool, folderIsAFile);
        QFETCH(QString, reason);
        const QString folder = m_folder.filePath(QStringLiteral("settings"));
        if (folderIsAFile) {
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else {
            if (::geteuid() == 0)
                QSKIP("root writes into a read-only folder");
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        const auto writable = qScopeGuard(
            [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        const QString file = folder + QStringLiteral("/Velkaro.json");
        TestPreferenceStore unwritable(file);
        const CapturedStream console(STDERR_FILENO);
        SimulatorListPageState page(PageEnvironment{&unwritable.store(), m_timings});
        startPage(page);
        QSignalSpy messages(&page, &SimulatorListPageState::messageShown);

        page.toggleFavorite("B");
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, operationTimeLimitMs);
        const QString message = messages.front().front().toString();
        QVERIFY2(message.startsWith(QStringLiteral("Couldn't save favourites: ")), qPrintable(message));
        QVERIFY2(message.contains(file) && message.contains(reason), qPrintable(message));
        QCOMPARE(page.favoriteSimulators(), QStringList{"B"});
        QCOMPARE(favoriteUdidsOf(page.simulators()), QStringList{"B"});
        QVERIFY(!QFileInfo::exists(file));
    }

    // The load is slow; presses made before it ends must not cost the stored identifiers, and the
    // listing must not mark devices from the list it had before the load.
    void pressesBeforeTheLoadEndsKeepStoredFavorites()
    {
        store(QStringList{"A", "gone"});
        std::atomic<bool> release = false;
        m_store.setReadHook([&release] {
            while (!release)
                QThread::msleep(5);
        });
        m_timings.favoritesWaitLimit = operationTimeLimit;
        SimulatorListPageState page(environment());
        SimulatedCommandHold listing(m_folder, "LIST", QStringLiteral("release listing"));
        listing.holdNewRuns();
        page.componentComplete();
        listing.stopHoldingNewRuns();
        listing.release();
        QVERIFY(listing.waitUntilEnded()); // the listing has ended, and waits for the favourites
        QVERIFY(page.isLoading());
        release = true;
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), operationTimeLimitMs);
        QCOMPARE(udidsOf(page.simulators()), (QStringList{"A", "B", "", "D"}));
        QCOMPARE(favoriteUdidsOf(page.simulators()), QStringList{"A"});
        m_store.setReadHook({});
    }

    // A store that does not answer (a hung network home folder) holds the listing only for a while:
    // the list shows with no favourites known, presses meanwhile wait for the store, and when it
    // answers, the marks and the order follow, with the presses applied to what was stored.
    void hungStoreHoldsTheListingOnlyForAWhile()
    {
        store(QStringList{"B", "D"});
        std::atomic<bool> release = false;
        m_store.setReadHook([&release] {
            while (!release)
                QThread::msleep(5);
        });
        const auto releaseAtEnd = qScopeGuard([this, &release] {
            release = true;
            m_store.open(); // the read has ended before the hook goes
            m_store.setReadHook({});
        });
        SimulatorListPageState page(environment());
        QAbstractItemModelTester tester(page.simulators());
        startPage(page);
        ListedDevicesModel* devices = page.simulators();
        QCOMPARE(udidsOf(devices), (QStringList{"A", "B", "", "D"}));
        QCOMPARE(favoriteUdidsOf(devices), QStringList{});

        // B, stored but shown unmarked, is marked and unmarked: the user saw no change.
        page.toggleFavorite("B");
        page.toggleFavorite("B");
        page.toggleFavorite("A");
        QCOMPARE(favoriteUdidsOf(devices), QStringList{"A"});

        release = true;
        QTRY_COMPARE_WITH_TIMEOUT(page.favoriteSimulators(), (QStringList{"B", "D", "A"}),
                                  operationTimeLimitMs);
        QCOMPARE(udidsOf(devices), (QStringList{"A", "B", "D", ""}));
        QCOMPARE(favoriteUdidsOf(devices), (QStringList{"A", "B", "D"}));
        QCOMPARE(storedFavorites(), (QStringList{"B", "D", "A"}));
    }

    // After a failed load the page shows stored favourites unmarked. Presses that bring a mark back
    // to what the user saw must leave the store as it was when a later save can read it.
    void pressesThatCancelOutAfterAFailedLoadKeepTheStore_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("stored favourite marked and unmarked")
            << QStringList{"A", "A"} << QStringList{"A", "gone", "B"};
        QTest::newRow("stored favourite marked thrice")
            << QStringList{"A", "A", "A"} << QStringList{"A", "gone", "B"};
        QTest::newRow("other device marked and unmarked")
            << QStringList{"D", "D"} << QStringList{"A", "gone", "B"};
        QTest::newRow("other device marked") << QStringList{"D"} << QStringList{"A", "gone", "D", "B"};
    }
    void pressesThatCancelOutAfterAFailedLoadKeepTheStore()
    {
        QFETCH(QStringList, presses);
        QFETCH(QStringList, expected);
        store(QStringList{"A", "gone"});
        std::atomic<bool> failing = true;
        std::atomic<int> reads = 0;
        m_store.setReadHook([&] {
            ++reads;
            if (failing)
                throw Failure(QStringLiteral("the disk is asleep"));
        });
        const auto noHook = qScopeGuard([this] { m_store.setReadHook({}); });
        // Each load that fails says so on the console as it ends.
        CapturedStream errors(STDERR_FILENO);
        const auto loadsEnded = [&errors] {
            return errors.text().count(QStringLiteral("the disk is asleep"));
        };
        SimulatorListPageState page(environment());
        startPage(page);
        QTRY_COMPARE_WITH_TIMEOUT(loadsEnded(), 1, operationTimeLimitMs);
        QCOMPARE(favoriteUdidsOf(page.simulators()), QStringList{});

        // The presses' saves try the store again and fail, which writes nothing. Each load reads
        // once, so when as many have ended as reads were tried, none is under way.
        for (const QString& udid : presses)
            page.toggleFavorite(udid);
        QTRY_VERIFY_WITH_TIMEOUT(reads >= 2 && loadsEnded() == reads, operationTimeLimitMs);
        failing = false;
        // The next save can read the store, and applies every press since the failure to it.
        page.toggleFavorite("B");
        QTRY_COMPARE_WITH_TIMEOUT(page.favoriteSimulators(), expected, operationTimeLimitMs);
        QCOMPARE(storedFavorites(), expected);
    }

    void failedLoadHoldsSavesUntilTheStoreCanBeRead()
    {
        store(QStringList{"A", "gone"});
        std::atomic<int> failuresLeft = 1;
        m_store.setReadHook([&failuresLeft] {
            if (failuresLeft-- > 0)
                throw Failure(QStringLiteral("the disk is asleep"));
        });
        SimulatorListPageState page(environment());
        startPage(page);
        QCOMPARE(favoriteUdidsOf(page.simulators()), QStringList{});
        const QStringList listed = udidsOf(page.simulators());
        QSignalSpy resets(page.simulators(), &QAbstractItemModel::modelReset);
        QSignalSpy moves(page.simulators(), &QAbstractItemModel::rowsMoved);
        QSignalSpy layouts(page.simulators(), &QAbstractItemModel::layoutChanged);

        // The save loads first, then applies the press to what was stored. The cards stay where they
        // are, under the pointer; the order follows at the next listing.
        page.toggleFavorite("D");
        QTRY_COMPARE_WITH_TIMEOUT(page.favoriteSimulators(), (QStringList{"A", "gone", "D"}),
                                  operationTimeLimitMs);
        QCOMPARE(favoriteUdidsOf(page.simulators()), (QStringList{"A", "D"}));
        QCOMPARE(udidsOf(page.simulators()), listed);
        QCOMPARE(resets.count() + moves.count() + layouts.count(), 0);
        m_store.setReadHook({});
        QCOMPARE(storedFavorites(), (QStringList{"A", "gone", "D"}));

        page.fetchSimulators();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), operationTimeLimitMs);
        QCOMPARE(udidsOf(page.simulators()), (QStringList{"A", "D", "B", ""}));
    }

    // A run of its own is a process of its own: this program started again, listing only.
    void favoritesMarkedInOneRunAreListedFirstInTheNext()
    {
        {
            SimulatorListPageState page(environment());
            startPage(page);
            page.toggleFavorite("D");
            page.toggleFavorite("");
            m_store.open().waitForWrites();
        }
        QProcess nextRun;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELKARO_LIST_ONLY_STORE"), m_store.filePath());
        nextRun.setProcessEnvironment(environment);
        nextRun.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(nextRun.waitForFinished(20000));
        QCOMPARE(nextRun.exitCode(), 0);
        const QString output = QString::fromUtf8(nextRun.readAllStandardOutput());
        QCOMPARE(output.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^order: "))),
                 QStringList{"order: ,D,A,B"});
    }
};

namespace {

// The next run's side of favoritesMarkedInOneRunAreListedFirstInTheNext.
int listOnly(const QString& storePath)
{
    PreferenceStore store(storePath);
    SimulatorListPageState page(PageEnvironment{&store, {}});
    page.componentComplete();
    if (!QTest::qWaitFor([&] { return !page.isLoading(); }, operationTimeLimitMs))
        return 1;
    std::printf("\norder: %s\n", qPrintable(udidsOf(page.simulators()).join(QLatin1Char(','))));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (const QString store = qEnvironmentVariable("VELKARO_LIST_ONLY_STORE"); !store.isEmpty())
        return listOnly(store);
    FavoritesTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "favorites-test.moc"
