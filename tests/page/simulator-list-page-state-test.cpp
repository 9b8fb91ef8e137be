// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using BodyState = SimulatorListPageState::BodyState;

namespace {

const QByteArray twoDevices = R"({"devices" : {
  "com.apple.CoreSimulator.SimRuntime.iOS-18-2" : [
    {"udid" : "A1", "name" : "iPhone 16", "state" : "Shutdown"},
    {"udid" : "B2", "name" : "iPad Air", "state" : "Booted"}
  ]
}})";

const QByteArray oneDevice = R"({"devices" : {
  "com.apple.CoreSimulator.SimRuntime.watchOS-11-2" : [
    {"udid" : "C3", "name" : "Apple Watch", "state" : "Shutdown"}
  ]
}})";

QStringList namesOf(SimulatorListModel* model)
{
    QStringList names;
    for (const simctl::SimulatorDevice& device : model->devices())
        names << device.name;
    return names;
}

} // namespace

// Drives the page state against the simulated developer tools, scripted per case through their
// environment variables; each listing's child process takes the environment of its start.
class SimulatorListPageStateTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QByteArray m_toolsPath;

    void useListing(const QByteArray& bytes, const QString& name = QStringLiteral("listing.json"))
    {
        useSimulatedListing(m_folder, bytes, name);
    }

    static void waitUntilListed(SimulatorListPageState& state)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!state.isLoading(), operationTimeLimitMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY2(!qgetenv("VELKARO_SIMULATED_TOOLS").isEmpty(),
                 "VELKARO_SIMULATED_TOOLS names the simulated tools");
        useSimulatedTools(m_folder);
        m_toolsPath = qgetenv("PATH");
    }

    void init() { resetSimulatedTools(); }

    void firstFrameShowsProgressBeforeAnyListingEnds()
    {
        SimulatorListPageState state;
        QCOMPARE(state.bodyState(), BodyState::Loading);
        state.componentComplete();
        QCOMPARE(state.bodyState(), BodyState::Loading);
        waitUntilListed(state);
        QCOMPARE(state.bodyState(), BodyState::Listed);
        QVERIFY(state.simulators()->rowCount() > 0);
    }

    void listingEndsInBodyState_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<BodyState>("body");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("devices") << twoDevices << BodyState::Listed
                                 << QStringList{"iPhone 16 (iOS.18.2)", "iPad Air (iOS.18.2)"};
        QTest::newRow("no devices member") << QByteArray("{}") << BodyState::Empty << QStringList{};
        QTest::newRow("empty devices")
            << QByteArray("{\"devices\" : {\n\n  }}") << BodyState::Empty << QStringList{};
    }
    void listingEndsInBodyState()
    {
        QFETCH(QByteArray, output);
        QFETCH(BodyState, body);
        QFETCH(QStringList, names);
        useListing(output);
        SimulatorListPageState state;
        QAbstractItemModelTester tester(state.simulators());
        state.fetchSimulators();
        waitUntilListed(state);
        QCOMPARE(state.bodyState(), body);
        QCOMPARE(namesOf(state.simulators()), names);
        QCOMPARE(state.errorMessage(), QString());
    }

    void failedListingShowsItsCause_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("exitCode");
        QTest::addColumn<QString>("expected");
        const QString commandFailure = QStringLiteral(
            "Error fetching simulators: CommandFailure(xcrun simctl list devices available -j, exitCode 1, "
            "workingDirectory: %1)");
        QTest::newRow("non-zero exit code")
            << twoDevices << QByteArray("1") << commandFailure.arg(QDir::currentPath());
        QTest::newRow("empty output")
            << QByteArray() << QByteArray() << QStringLiteral("Error fetching simulators: FormatFailure: ");
        QTest::newRow("not json") << QByteArray("xcrun: error: unable to find utility") << QByteArray()
                                  << QStringLiteral("Error fetching simulators: FormatFailure: ");
        QTest::newRow("not utf-8") << QByteArray("{\"devices\" : {\"\xff\" : []}}") << QByteArray()
                                   << QStringLiteral("Error fetching simulators: DecodingFailure: ");
        QTest::newRow("devices of another type")
            << QByteArray("{\"devices\" : null}") << QByteArray()
            << QStringLiteral("Error fetching simulators: TypeFailure: ");
        QTest::newRow("udid a number")
            << QByteArray(R"({"devices" : {"r.iOS-1" : [{"udid" : "ok"}, {"udid" : 7}]}})") << QByteArray()
            << QStringLiteral("Error fetching simulators: TypeFailure: ");
    }
    void failedListingShowsItsCause()
    {
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, exitCode);
        QFETCH(QString, expected);
        useListing(output);
        if (!exitCode.isEmpty())
            qputenv("VELKARO_SIMULATED_LIST_EXIT_CODE", exitCode);
        SimulatorListPageState state;
        state.fetchSimulators();
        waitUntilListed(state);
        QCOMPARE(state.bodyState(), BodyState::Failed);
        QVERIFY2(state.errorMessage().startsWith(expected), qPrintable(state.errorMessage()));
        if (expected.endsWith(QLatin1Char(')')))
            QCOMPARE(state.errorMessage(), expected);
    }

    void missingToolNamesTheStartError()
    {
        qputenv("PATH", m_folder.path().toUtf8());
        SimulatorListPageState state;
        state.fetchSimulators();
        waitUntilListed(state);
        qputenv("PATH", m_toolsPath);
        QCOMPARE(state.bodyState(), BodyState::Failed);
        const QString prefix = QStringLiteral(
            "Error fetching simulators: CommandFailure(xcrun simctl list devices available -j, error: ");
        QVERIFY2(state.errorMessage().startsWith(prefix), qPrintable(state.errorMessage()));
        QVERIFY(state.errorMessage().endsWith(QStringLiteral(", workingDirectory: ") + QDir::currentPath() +
                                              ')'));
    }

    void failureAfterSuccessKeepsTheRecordsBehindTheErrorView()
    {
        useListing(twoDevices);
        SimulatorListPageState state;
        state.fetchSimulators();
        waitUntilListed(state);
        qputenv("VELKARO_SIMULATED_LIST_EXIT_CODE", "1");
        state.fetchSimulators();
        QCOMPARE(state.bodyState(), BodyState::Loading);
        waitUntilListed(state);
        QCOMPARE(state.bodyState(), BodyState::Failed);
        QCOMPARE(state.simulators()->rowCount(), 2);

        qunsetenv("VELKARO_SIMULATED_LIST_EXIT_CODE");
        useListing(oneDevice);
        state.fetchSimulators(); // Retry
        QCOMPARE(state.bodyState(), BodyState::Loading);
        QCOMPARE(state.errorMessage(), QString());
        waitUntilListed(state);
        QCOMPARE(state.bodyState(), BodyState::Listed);
        QCOMPARE(namesOf(state.simulators()), QStringList{"Apple Watch (watchOS.11.2)"});
    }

    // The first listing to end takes the progress indicator away; a listing that ends after a
    // later-started one changes nothing, so the page never goes back to older states.
    void overlappingListingsShowTheNewestThatEnded_data()
    {
        QTest::addColumn<bool>("olderEndsLast");
        QTest::newRow("in start order") << false;
        QTest::newRow("older ends last") << true;
    }
    void overlappingListingsShowTheNewestThatEnded()
    {
        QFETCH(bool, olderEndsLast);
        SimulatorListPageState state;
        QSignalSpy loading(&state, &SimulatorListPageState::isLoadingChanged);
        // The listing that is to end last waits until the other one has been shown.
        SimulatedCommandHold lastToEnd(m_folder, "LIST",
                                       QStringLiteral("release ") + QTest::currentDataTag());

        useListing(twoDevices, QStringLiteral("first.json"));
        if (olderEndsLast)
            lastToEnd.holdNewRuns();
        state.fetchSimulators();
        lastToEnd.stopHoldingNewRuns();
        useListing(oneDevice, QStringLiteral("second.json"));
        if (!olderEndsLast)
            lastToEnd.holdNewRuns();
        state.fetchSimulators();
        lastToEnd.stopHoldingNewRuns();

        waitUntilListed(state);
        const QStringList shownAfterFirstEnd = namesOf(state.simulators());
        lastToEnd.release();
        QVERIFY(lastToEnd.waitUntilEnded());
        QTRY_COMPARE_WITH_TIMEOUT(namesOf(state.simulators()), QStringList{"Apple Watch (watchOS.11.2)"},
                                  operationTimeLimitMs);
        if (!olderEndsLast)
            QCOMPARE(shownAfterFirstEnd, (QStringList{"iPhone 16 (iOS.18.2)", "iPad Air (iOS.18.2)"}));
        // Both listings have ended: the slower one left the newest list in place.
        QCOMPARE(namesOf(state.simulators()), QStringList{"Apple Watch (watchOS.11.2)"});
        QCOMPARE(state.bodyState(), BodyState::Listed);
        QCOMPARE(loading.count(), 1); // never back to loading once the first listing ended
    }
};

QTEST_GUILESS_MAIN(SimulatorListPageStateTest)
#include "simulator-list-page-state-test.moc"
