// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "support/page-state-test.h"
#include "support/process-ends.h"
#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

using BodyState = SimulatorListPageState::BodyState;

namespace {

// Both devices sit under one runtime, whose key supplies the suffix the tests expect: "iOS-18-2"
// after the last dot turns "iPhone 16" into "iPhone 16 (iOS.18.2)".
const QByteArray twoDevices = R"({"devices" : {
  "com.apple.CoreSimulator.SimRuntime.iOS-18-2" : [
    {"udid" : "A1", "name" : "iPhone 16", "state" : "Shutdown"},
    {"udid" : "B2", "name" : "iPad Air", "state" : "Booted"}
  ]
}})";

// Shares no identifier, name or runtime with twoDevices, so the names on the page tell which of
// the two listings it shows.
const QByteArray oneDevice = R"({"devices" : {
  "com.apple.CoreSimulator.SimRuntime.watchOS-11-2" : [
    {"udid" : "C3", "name" : "Apple Watch", "state" : "Shutdown"}
  ]
}})";

// simctl's own words when the service it finds belongs to another Xcode (Xcode 7.3 after 7.2.1).
const QByteArray relocationMessage =
    "2016-04-11 16:17:49.512 simctl[98400:32684208] CoreSimulator is attempting to unload a stale "
    "CoreSimulatorService job.  Detected Xcode.app relocation or CoreSimulatorService version change.  "
    "Framework path (/Xcode/7.3/Xcode.app/Contents/Developer/Library/PrivateFrameworks/"
    "CoreSimulator.framework) and version (209.19) does not match existing job path (/Xcode/7.2.1/"
    "Xcode.app/Contents/Developer/Library/PrivateFrameworks/CoreSimulator.framework/Versions/A/"
    "XPCServices/com.apple.CoreSimulator.CoreSimulatorService.xpc/Contents/MacOS/"
    "com.apple.CoreSimulator.CoreSimulatorService) and version (201.3).\n";

// How the page's error text begins when the listing command could not be started at all.
const QString startFailurePrefix = QStringLiteral(
    "Error fetching simulators: CommandFailure(xcrun simctl list devices available -j, error: ");

// One answer of the listing command.
struct ListingAnswer {
    QByteArray output;
    // Goes to the tool's standard error; empty leaves the variable unset.
    QByteArray errorText;
    // The exit code as text, since it travels in an environment variable; empty leaves the
    // variable unset.
    QByteArray exitCode;
};

// Keeps the model's order, so a comparison with the result also checks the order of the devices.
QStringList namesOf(ListedDevicesModel* model)
{
    QStringList names;
    for (const simctl::SimulatorDevice& device : model->devices())
        names << device.name;
    return names;
}

} // namespace

// Lets QList<ListingAnswer> be a column of test data, as a list counts as a metatype once its
// element does. The macro has to stand at global scope, after the complete type.
Q_DECLARE_METATYPE(ListingAnswer)

// Drives the page state against the simulated developer tools, scripted per case through their
// environment variables; each listing's child process takes the environment of its start.
class SimulatorListPageStateTest : public QObject, public PageStateTest {
    Q_OBJECT

private:
    // Overlapping listings need different file names: the file is truncated on writing, so reusing
    // a name would change what a listing still under way may print.
    void useListing(const QByteArray& bytes, const QString& name = QStringLiteral("listing.json"))
    {
        useSimulatedListing(m_folder, bytes, name);
    }

    // Call this after the fetch, which puts the page into loading before it returns. On a timeout
    // the macro marks the test failed but returns only from this helper, so the caller carries on
    // with its next statement.
    static void waitUntilListed(SimulatorListPageState& state)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!state.isLoading(), operationTimeLimitMs);
    }

    void useAnswer(const ListingAnswer& answer, const QString& name)
    {
        useListing(answer.output, name);
        for (const auto& [variable, value] :
             {std::pair{"VELKARO_SIMULATED_LIST_STDERR", answer.errorText},
              std::pair{"VELKARO_SIMULATED_LIST_EXIT_CODE", answer.exitCode}}) {
            // An empty value removes the variable instead of skipping it, so nothing is left over
            // from the answer before. With {twoDevices, relocationMessage, "1"} followed by
            // {oneDevice, {}, {}}, the second run would otherwise fail with exit code 1 as well.
            if (value.isEmpty())
                qunsetenv(variable);
            else
                qputenv(variable, value);
        }
    }

    // Lists once from the page, and answers the listings that it runs with these answers in turn:
    // each run is held until the next answer is in place.
    void listWithAnswersInTurn(SimulatorListPageState& state, const QList<ListingAnswer>& answers)
    {
        // One hold for each answer, with a release name made of the data row's tag and the turn,
        // so that releasing one run does not let another go. The last answer's hold is never
        // switched on.
        std::vector<std::unique_ptr<SimulatedCommandHold>> holds;
        for (qsizetype turn = 0; turn < answers.size(); ++turn)
            holds.push_back(std::make_unique<SimulatedCommandHold>(
                m_folder, "LIST", QStringLiteral("release %1 %2").arg(QTest::currentDataTag()).arg(turn)));
        useAnswer(answers.constFirst(), QStringLiteral("answer 0.json"));
        // Has to come before the fetch, because a run takes its environment when it starts. A
        // single answer has no successor to wait for, so its run goes unheld.
        if (answers.size() > 1)
            holds.front()->holdNewRuns();
        state.fetchSimulators();
        // Runs once less than there are answers. With three, turn 0 waits for the first run, sets
        // answer 1, switches on hold 1 and releases the first; turn 1 does the same with answer 2
        // but switches on no hold, so the third run ends by itself.
        for (qsizetype turn = 0; turn + 1 < answers.size(); ++turn) {
            SimulatedCommandHold& hold = *holds[static_cast<size_t>(turn)];
            // The recorded process shows that this run has started and so has its own answer
            // already. Changing the environment earlier could hand it the next one, as the page
            // starts its repeated listings after a pause.
            QTRY_COMPARE_WITH_TIMEOUT(processIdsIn(hold.heldRecord()).size(), 1, operationTimeLimitMs);
            // Affects only runs still to start; the one already held stays held until release().
            hold.stopHoldingNewRuns();
            useAnswer(answers.at(turn + 1), QStringLiteral("answer %1.json").arg(turn + 1));
            if (turn + 2 < answers.size())
                holds[static_cast<size_t>(turn + 1)]->holdNewRuns();
            // Comes last because the page may start its next run as soon as this one ends, and
            // that run must find its answer and its hold in place.
            hold.release();
        }
        waitUntilListed(state);
    }

private slots:
    // When this fails, Qt Test skips all the tests of the class, so a missing variable gives one
    // clear message and not a failure in each case.
    void initTestCase()
    {
        QVERIFY2(!qgetenv("VELKARO_SIMULATED_TOOLS").isEmpty(),
                 "VELKARO_SIMULATED_TOOLS names the simulated tools");
    }

    // Qt Test calls this before each test function and each data row. The cases count on a clean
    // start: the exit code set for the "non-zero exit code" row is not unset there, and the next
    // row would fail for the wrong reason if it lasted.
    void init() { startAfresh(); }

    // Counts all logged invocations without picking out listings, so it suits only a test that
    // runs no other command. As it returns a value, Qt Test does not take this slot for a test.
    [[nodiscard]] qsizetype listingsRun() const { return loggedInvocations(toolLog()).size(); }

    void firstFrameShowsProgressBeforeAnyListingEnds()
    {
        SimulatorListPageState state;
        QCOMPARE(state.bodyState(), BodyState::Loading);
        // Starts the first listing. Its end reaches the page only through the event loop, which
        // has not run by the next check, so the page must still be loading there.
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
        // A missing "devices" member and an empty one both mean that there are no devices; a null
        // one is a TypeFailure, as the failure rows below show.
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
        // Attached before the fetch so that it follows the model's signals while the listing fills
        // it.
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
        // The output is a valid listing, so this row shows that a non-zero exit code decides the
        // outcome whatever was printed.
        QTest::newRow("non-zero exit code")
            << twoDevices << QByteArray("1") << commandFailure.arg(QDir::currentPath());
        QTest::newRow("empty output")
            << QByteArray() << QByteArray() << QStringLiteral("Error fetching simulators: FormatFailure: ");
        QTest::newRow("not json") << QByteArray("xcrun: error: unable to find utility") << QByteArray()
                                  << QStringLiteral("Error fetching simulators: FormatFailure: ");
        // The byte 0xff occurs nowhere in valid UTF-8, so this must be reported as a decoding
        // failure and not as malformed JSON.
        QTest::newRow("not utf-8") << QByteArray("{\"devices\" : {\"\xff\" : []}}") << QByteArray()
                                   << QStringLiteral("Error fetching simulators: DecodingFailure: ");
        QTest::newRow("devices of another type")
            << QByteArray("{\"devices\" : null}") << QByteArray()
            << QStringLiteral("Error fetching simulators: TypeFailure: ");
        // The first device is well formed and the second is not: one bad entry fails the whole
        // listing.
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
        // Only the command failure is known to its last character and ends with a bracket. The
        // other rows give just the beginning, as the detail after it is left open.
        if (expected.endsWith(QLatin1Char(')')))
            QCOMPARE(state.errorMessage(), expected);
    }

    void missingToolNamesTheStartError()
    {
        const QByteArray toolsPath = qgetenv("PATH");
        qputenv("PATH", m_folder.path().toUtf8());
        SimulatorListPageState state;
        state.fetchSimulators();
        waitUntilListed(state);
        // Put back before the first check, since a failing check leaves the test at once and would
        // skip this line.
        qputenv("PATH", toolsPath);
        QCOMPARE(state.bodyState(), BodyState::Failed);
        QVERIFY2(state.errorMessage().startsWith(startFailurePrefix), qPrintable(state.errorMessage()));
        QVERIFY(state.errorMessage().endsWith(QStringLiteral(", workingDirectory: ") + QDir::currentPath() +
                                              ')'));
    }

    // An xcrun that cannot be started keeps the start error as the text and adds the remedy.
    void unstartableXcrunOffersToInstallTheTools_data()
    {
        QTest::addColumn<bool>("presentButNotExecutable");
        QTest::newRow("not on PATH") << false;
        QTest::newRow("not executable") << true;
    }
    void unstartableXcrunOffersToInstallTheTools()
    {
        QFETCH(bool, presentButNotExecutable);
        const QString toolsFolder = m_folder.filePath(QStringLiteral("unstartable"));
        QVERIFY(QDir().mkpath(toolsFolder));
        // Here the search of PATH finds a file but may not execute it; in the other row it finds
        // nothing. Both must lead to the same prefix and remedy.
        if (presentButNotExecutable) {
            QFile xcrun(toolsFolder + QStringLiteral("/xcrun"));
            QVERIFY(xcrun.open(QIODevice::WriteOnly));
            xcrun.write("#!/bin/sh\nexit 0\n");
            xcrun.close();
            QVERIFY(xcrun.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        }
        const QByteArray toolsPath = qgetenv("PATH");
        qputenv("PATH", toolsFolder.toUtf8());
        SimulatorListPageState state;
        state.fetchSimulators();
        waitUntilListed(state);
        qputenv("PATH", toolsPath);
        QCOMPARE(state.bodyState(), BodyState::Failed);
        QVERIFY2(state.errorMessage().startsWith(startFailurePrefix), qPrintable(state.errorMessage()));
        QCOMPARE(state.errorRemedy(), SimulatorListPageState::ListingRemedy::InstallDeveloperTools);
        QCOMPARE(state.errorHintCommand(),
                 QStringLiteral("sudo xcode-select --switch /Applications/Xcode.app"));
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
        // The two rows of the earlier listing stay in the model while the body state puts the
        // error in front of them.
        QCOMPARE(state.simulators()->rowCount(), 2);

        qunsetenv("VELKARO_SIMULATED_LIST_EXIT_CODE");
        useListing(oneDevice);
        state.fetchSimulators(); // Retry
        // The error goes when the retry starts, not when it ends.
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

        // In start order, the first listing runs freely and the second is held, so the page shows
        // two devices and then the watch. With the older one ending last, the first is held, the
        // watch appears first, and the late end must change nothing.
        useListing(twoDevices, QStringLiteral("first.json"));
        if (olderEndsLast)
            lastToEnd.holdNewRuns();
        state.fetchSimulators();
        // Without this the second listing would be held too when the older one is to end last, and
        // neither would end.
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
        // The page hears of a process's end slightly after it, so the in-order case has to wait
        // here. In the other case the names already match.
        QTRY_COMPARE_WITH_TIMEOUT(namesOf(state.simulators()), QStringList{"Apple Watch (watchOS.11.2)"},
                                  operationTimeLimitMs);
        if (!olderEndsLast)
            QCOMPARE(shownAfterFirstEnd, (QStringList{"iPhone 16 (iOS.18.2)", "iPad Air (iOS.18.2)"}));
        // Both listings have ended: the slower one left the newest list in place.
        QCOMPARE(namesOf(state.simulators()), QStringList{"Apple Watch (watchOS.11.2)"});
        QCOMPARE(state.bodyState(), BodyState::Listed);
        QCOMPARE(loading.count(), 1); // never back to loading once the first listing ended
    }

    // A listing that never answers ends as a failure after the time limit, its process ended and
    // reaped; the page says it is still waiting long before that. Retry then lists as always.
    void unansweredListingGivesUpAndRetryLists()
    {
        PageTimings timings;
        // Must stay well below the time limit, or the listing would be given up before the notice
        // appears. The limit itself shows up in the expected message as "5 s", so the two change
        // together.
        timings.slowListingNoticeDelay = std::chrono::milliseconds(200);
        // Long enough for the retry's listing to answer on a machine ten times slower.
        timings.listingTimeLimit = std::chrono::seconds(5);
        SimulatorListPageState state(PageEnvironment{nullptr, timings});
        // Stores the body state at the moment of each signal, which shows that the notice is
        // withdrawn only once the page has already moved to Failed.
        QList<std::pair<bool, BodyState>> slowNotices;
        connect(&state, &SimulatorListPageState::isListingSlowChanged, this, [&] {
            slowNotices.append({state.isListingSlow(), state.bodyState()});
        });
        SimulatedCommandHold never(m_folder, "LIST", QStringLiteral("never"));
        useListing(twoDevices);
        never.holdNewRuns();
        state.fetchSimulators();
        never.stopHoldingNewRuns();

        waitUntilListed(state);
        QCOMPARE(state.bodyState(), BodyState::Failed);
        QCOMPARE(
            state.errorMessage(),
            QStringLiteral("Error fetching simulators: CommandFailure(xcrun simctl list devices available "
                           "-j, did not answer within 5 s, workingDirectory: %1)")
                .arg(QDir::currentPath()));
        QCOMPARE(state.errorRemedy(), SimulatorListPageState::ListingRemedy::RestartSimulatorService);
        QCOMPARE(state.errorHintCommand(),
                 QStringLiteral("killall -9 com.apple.CoreSimulator.CoreSimulatorService"));
        // Nothing here calls release(), so the held process can have ended only because the page
        // gave it up.
        QVERIFY(never.waitUntilEnded());
        const QList<std::pair<bool, BodyState>> expectedNotices{{true, BodyState::Loading},
                                                                {false, BodyState::Failed}};
        QCOMPARE(slowNotices, expectedNotices);

        state.fetchSimulators();
        waitUntilListed(state);
        QCOMPARE(state.bodyState(), BodyState::Listed);
        QCOMPARE(state.errorRemedy(), SimulatorListPageState::ListingRemedy::NoRemedy);
        QCOMPARE(state.errorHintCommand(), QString());
        QVERIFY(!state.isListingSlow());
    }

    // Right after an Xcode switch the service restarts: a listing that names the relocation, or one
    // that comes back empty after it when devices were listed, is looked at again before it shows.
    void listingWhileTheServiceSettlesIsLookedAtAgain_data()
    {
        QTest::addColumn<QList<ListingAnswer>>("answers");
        QTest::addColumn<BodyState>("body");
        QTest::addColumn<QStringList>("names");
        const QStringList two{"iPhone 16 (iOS.18.2)", "iPad Air (iOS.18.2)"};
        const QStringList one{"Apple Watch (watchOS.11.2)"};
        QTest::newRow("relocation named, then devices")
            << QList<ListingAnswer>{{"{}", relocationMessage, {}}, {twoDevices, {}, {}}} << BodyState::Listed
            << two;
        QTest::newRow("relocation named by a failure")
            << QList<ListingAnswer>{{twoDevices, relocationMessage, "1"}, {oneDevice, {}, {}}}
            << BodyState::Listed << one;
        // The first answer names the relocation and lists devices, so the empty second one is not
        // believed either; the third is shown.
        QTest::newRow("no devices right after the relocation")
            << QList<ListingAnswer>{{twoDevices, relocationMessage, {}}, {"{}", {}, {}}, {oneDevice, {}, {}}}
            << BodyState::Listed << one;
        // The third answer still names the relocation but is shown all the same, so a service that
        // never settles costs three listings at most.
        QTest::newRow("service that keeps restarting shows its third answer")
            << QList<ListingAnswer>{{twoDevices, relocationMessage, {}},
                                    {twoDevices, relocationMessage, {}},
                                    {oneDevice, relocationMessage, {}}}
            << BodyState::Listed << one;
        QTest::newRow("no relocation: no devices is the answer")
            << QList<ListingAnswer>{{"{}", {}, {}}} << BodyState::Empty << QStringList{};
    }
    void listingWhileTheServiceSettlesIsLookedAtAgain()
    {
        QFETCH(QList<ListingAnswer>, answers);
        QFETCH(BodyState, body);
        QFETCH(QStringList, names);
        PageTimings timings;
        // Shortens the wait before each repeated listing to keep the test quick.
        timings.settlingPause = std::chrono::milliseconds(50);
        SimulatorListPageState state(PageEnvironment{nullptr, timings});
        QSignalSpy bodies(&state, &SimulatorListPageState::bodyStateChanged);
        listWithAnswersInTurn(state, answers);
        QCOMPARE(state.bodyState(), body);
        QCOMPARE(namesOf(state.simulators()), names);
        QCOMPARE(bodies.count(), 1); // from the progress indicator straight to the last answer
        // An extra listing would get the last answer again and look the same on the page; only
        // this count would reveal it.
        QCOMPARE(listingsRun(), answers.size());
    }
};

// Gives the tests an event loop without a GUI application, so they need no display.
QTEST_GUILESS_MAIN(SimulatorListPageStateTest)
#include "simulator-list-page-state-test.moc"
