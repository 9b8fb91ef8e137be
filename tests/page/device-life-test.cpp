// SPDX-License-Identifier: MIT

#include "favorites/favorite-list.h"
#include "page/simulator-list-page-state.h"
#include "platform/preference-store.h"
#include "support/page-state-test.h"
#include "support/process-ends.h"
#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives the page state the way the page does and checks three results: the message shown, the
// argument vectors that the simulated tools logged, and the devices listed afterwards. Most tests
// list the devices once, clear the log or set up a failure or a hold, then send a verb through
// run(), mostly by way of messageOf(), which returns the text of the first message. The order
// matters: whatever the first listing logs or signals must be cleared, or come before the spies
// are made, or it would be counted with the command. The tests share the two device identifiers
// below, one booted and one shut down, because several commands behave differently by state.
const QString booted = QStringLiteral("EAD2B985-E3B3-49AC-A9D8-31DC81C2CEBA");
const QString shutDown = QStringLiteral("F740AE4A-657D-4999-9E91-E8337CB78FC9");
const QString iPhone16 = QStringLiteral("com.apple.CoreSimulator.SimDeviceType.iPhone-16");
const QString iOS18 = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-18-2");
const QString iOS17 = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-17-5");

// Names that a shell, a splitter or a markup reader would take apart.
const QString hostileName = QStringLiteral(" \"Bob's\" $(touch pwned) `id` <b>phone</b>\n& ; | * ~ ");
// Takes off the blank at each end only; the line feed and the blanks inside stay, so the tool must
// still receive them. It is built from hostileName and so has to be defined after it.
const QString hostileNameTrimmed = hostileName.trimmed();

// The catalogue that the New Device form shows: the iPhone 16 with iOS 18.2 and iOS 17.5.
simctl::DeviceCatalogue newDeviceCatalogue()
{
    // Both runtimes list the iPhone 16 as supported, so the form can choose either of them. The
    // simulated tool still refuses the pair with iOS 17.5, which the failure test uses to get an
    // error from a create.
    return simctl::DeviceCatalogue{
        {simctl::DeviceType{iPhone16, QStringLiteral("iPhone 16"), QStringLiteral("iPhone")}},
        {simctl::Runtime{iOS18, QStringLiteral("iOS 18.2"), QVersionNumber(18, 2), {iPhone16}},
         simctl::Runtime{iOS17, QStringLiteral("iOS 17.5"), QVersionNumber(17, 5), {iPhone16}}}};
}

// Runs the verb's command through the page state; a create makes an iPhone 16 named `name` with the
// runtime that `udid` names (iOS 18.2 where it is empty), chosen in the New Device form.
void run(SimulatorListPageState& page, simctl::DeviceVerb verb, const QString& udid, const QString& name)
{
    // Only a create reads the form, so the other verbs leave it alone. For a create, `udid`
    // carries a runtime identifier and not a device, which lets the data tables keep one column
    // for both.
    if (verb == simctl::DeviceVerb::Create) {
        NewDeviceForm& form = *page.newDevice();
        form.show(newDeviceCatalogue());
        form.setName(name);
        const QString runtime = udid.isEmpty() ? iOS18 : udid;
        // Tries each index until the form reports the wanted runtime, so the order in which the
        // form offers the runtimes does not matter. An identifier that is no runtime, as
        // blankNamesRunNothing passes, ends the loop at the size of the list, with the last one
        // tried left chosen.
        for (int index = 0; form.runtimeIdentifier() != runtime && index < form.runtimeNames().size();
             ++index)
            form.setRuntimeIndex(index);
    }
    page.run(verb, udid, name);
}

} // namespace

// Renaming, duplicating, erasing, deleting and creating devices through the page state, against the
// simulated developer tools, which change their device set as the real ones do and record every
// argument vector; and how every command of the page tells that the tools cannot be started.
class DeviceLifeTest : public QObject, public PageStateTest {
    Q_OBJECT

private:
    QString log() const { return toolLog(); }

    // Runs the command and waits for its one message.
    static QString messageOf(SimulatorListPageState& page, simctl::DeviceVerb verb, const QString& udid,
                             const QString& name)
    {
        // The spy has to exist before the command starts, or a message sent from within run()
        // would be lost.
        QSignalSpy messages(&page, &SimulatorListPageState::messageShown);
        run(page, verb, udid, name);
        [[maybe_unused]] const bool told = messages.wait(operationTimeLimitMs) || !messages.isEmpty();
        // When no message came in time, value(0) on the empty spy gives an empty list and then an
        // invalid variant, so the result is an empty string. The caller's comparison then fails
        // with the text it expected, and nothing is read out of range.
        return messages.value(0).value(0).toString();
    }

    // Gives null when no listed device has this identifier, which is how the delete case shows
    // that a device is gone. Callers look the device up anew after a listing and read its name at
    // once, as a refresh may replace the devices.
    static const simctl::SimulatorDevice* listed(SimulatorListPageState& page, const QString& udid)
    {
        for (const simctl::SimulatorDevice& device : page.simulators()->devices())
            if (device.udid == udid)
                return &device;
        return nullptr;
    }

private slots:
    // Qt Test calls this before every data row, not once for each test function. The rows need
    // that, since they rename, erase and delete the same two devices.
    void init() { startAfresh(); }

    // Identifiers and names reach the tool as arguments of their own, whatever they hold, names
    // without their outer blanks; the tool's own words come back as the message.
    void eachCommandRunsExactlyItsArguments_data()
    {
        QTest::addColumn<simctl::DeviceVerb>("verb");
        QTest::addColumn<QString>("udid");
        QTest::addColumn<QString>("name");
        // Whole argument vectors in the order they must run, so a command that runs in two steps
        // has two entries.
        QTest::addColumn<QList<QStringList>>("invocations");
        QTest::addColumn<QString>("message");
        const QStringList simctl{"xcrun", "simctl"};
        // The name goes in with its outer blanks and is expected without them, as one single
        // argument: quotes, `$(...)`, the line feed and `&` must neither split it nor be altered.
        QTest::newRow("rename") << simctl::DeviceVerb::Rename << shutDown << hostileName
                                << QList<QStringList>{simctl +
                                                      QStringList{"rename", shutDown, hostileNameTrimmed}}
                                << "Successfully renamed simulator with UUID: " + shutDown;
        QTest::newRow("duplicate") << simctl::DeviceVerb::Duplicate << shutDown << hostileName
                                   << QList<QStringList>{simctl +
                                                         QStringList{"clone", shutDown, hostileNameTrimmed}}
                                   << "Successfully duplicated simulator with UUID: " + shutDown;
        QTest::newRow("erase, shut down") << simctl::DeviceVerb::Erase << shutDown << QString()
                                          << QList<QStringList>{simctl + QStringList{"erase", shutDown}}
                                          << "Successfully erased simulator with UUID: " + shutDown;
        // A booted device is shut down before it is erased, so two vectors are expected and their
        // order is compared too. The message tells only of the erase.
        QTest::newRow("erase, booted: shut down first")
            << simctl::DeviceVerb::Erase << booted << QString()
            << QList<QStringList>{simctl + QStringList{"shutdown", booted},
                                  simctl + QStringList{"erase", booted}}
            << "Successfully erased simulator with UUID: " + booted;
        // Unlike an erase, a delete of a booted device is expected to run no shutdown first.
        QTest::newRow("delete, booted") << simctl::DeviceVerb::Remove << booted << QString()
                                        << QList<QStringList>{simctl + QStringList{"delete", booted}}
                                        << "Successfully deleted simulator with UUID: " + booted;
        QTest::newRow("delete unavailable")
            << simctl::DeviceVerb::RemoveUnavailable << QString() << QString()
            << QList<QStringList>{simctl + QStringList{"delete", "unavailable"}}
            << "Successfully deleted unavailable simulators";
        // The blank and the `$(id)` must stay within one argument. No device has this identifier,
        // so the tool fails, and its words follow the prefix with their closing line feed kept. As
        // the message does not start with \"Successfully\", the checks of the list at the end of
        // the test are passed over.
        QTest::newRow("an identifier that looks like an option")
            << simctl::DeviceVerb::Remove << "--help $(id)" << QString()
            << QList<QStringList>{simctl + QStringList{"delete", "--help $(id)"}}
            << "Error deleting simulator: Invalid device: --help $(id)\n";
    }
    void eachCommandRunsExactlyItsArguments()
    {
        QFETCH(simctl::DeviceVerb, verb);
        QFETCH(QString, udid);
        QFETCH(QString, name);
        QFETCH(QList<QStringList>, invocations);
        QFETCH(QString, message);
        SimulatorListPageState page;
        listOnce(page);
        // The first listing has logged its own call by now; without this it would stay among the
        // vectors compared below.
        QFile::remove(log());

        QCOMPARE(messageOf(page, verb, udid, name), message);
        QList<QStringList> commands = loggedInvocations(log());
        // A successful command lists the devices again, and that call may or may not be logged by
        // this moment. Taking out every such listing leaves just the command's own vectors,
        // whatever the timing.
        commands.removeAll(QStringList{"xcrun", "simctl", "list", "devices", "available", "-j"});
        QCOMPARE(commands, invocations);
        // The hostile name holds `$(touch pwned)`. Had a shell read it, the file would now be in
        // the working directory.
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
        // A command that changed the devices lists again; one that failed does not.
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), operationTimeLimitMs);
        // The list shows a device's name followed by its runtime, so the new name is expected with
        // \" (iOS.18.2)\" after it.
        if (message.startsWith(QStringLiteral("Successfully")) && verb == simctl::DeviceVerb::Rename)
            QCOMPARE(listed(page, udid)->name, hostileNameTrimmed + QStringLiteral(" (iOS.18.2)"));
        if (message.startsWith(QStringLiteral("Successfully")) && verb == simctl::DeviceVerb::Remove)
            QVERIFY(!listed(page, udid));
    }

    // A new device, made whole or as a copy, is listed and named to the page, which shows its card.
    void madeDevicesAreListedAndNamed_data()
    {
        QTest::addColumn<simctl::DeviceVerb>("verb");
        QTest::addColumn<QString>("udid");
        // The empty identifier makes run() choose iOS 18.2, the runtime of the device that the
        // other row copies, so both rows can expect the same suffix on the listed name.
        QTest::newRow("create") << simctl::DeviceVerb::Create << QString();
        QTest::newRow("duplicate") << simctl::DeviceVerb::Duplicate << shutDown;
    }
    void madeDevicesAreListedAndNamed()
    {
        QFETCH(simctl::DeviceVerb, verb);
        QFETCH(QString, udid);
        SimulatorListPageState page;
        listOnce(page);
        // Made before the command runs, so that the signal is caught whether it comes before or
        // after the message.
        QSignalSpy created(&page, &SimulatorListPageState::simulatorCreated);

        const QString message = messageOf(page, verb, udid, hostileName);
        // Told once the list holds it.
        QTRY_COMPARE_WITH_TIMEOUT(created.count(), 1, operationTimeLimitMs);
        const QString made = created.value(0).value(0).toString();
        // For a duplicate, `udid` is the source, so this shows that the signal names the copy and
        // not the device it was made from. For a create, `udid` is empty and both halves ask the
        // same.
        QVERIFY(!made.isEmpty() && made != udid);
        // Only a create's message names the new device; a duplicate's names its source, so it
        // cannot be compared with `made`.
        if (verb == simctl::DeviceVerb::Create)
            QCOMPARE(message, "Successfully created simulator with UUID: " + made);
        QVERIFY(listed(page, made));
        QCOMPARE(listed(page, made)->name, hostileNameTrimmed + QStringLiteral(" (iOS.18.2)"));
    }

    // The tool's own words follow the prefix of each command; nothing is listed after a failure.
    void failuresSayWhatTheToolSaid_data()
    {
        QTest::addColumn<simctl::DeviceVerb>("verb");
        QTest::addColumn<QString>("udid");
        // Variables that force a simulated command to fail. The rows that leave this empty rely on
        // the tools refusing the request by themselves.
        QTest::addColumn<QByteArrayList>("environment");
        QTest::addColumn<QString>("message");
        const QString stateError = QStringLiteral("An error was encountered processing the command "
                                                  "(domain=com.apple.CoreSimulator.SimError, code=405):\n");
        QTest::newRow("rename of an unknown device")
            << simctl::DeviceVerb::Rename << "gone" << QByteArrayList{}
            << "Error renaming simulator: Invalid device: gone\n";
        // Needs no forced failure: the simulated tools refuse to clone a device that is booted.
        QTest::newRow("duplicate of a booted device")
            << simctl::DeviceVerb::Duplicate << booted << QByteArrayList{}
            << "Error duplicating simulator: " + stateError +
                   "Unable to clone device in current state: Booted\n";
        // The device is shut down and would be erased without trouble, so the exit code and the
        // error text are both forced.
        QTest::newRow("erase that the tool refuses")
            << simctl::DeviceVerb::Erase << shutDown
            << QByteArrayList{"VELKARO_SIMULATED_ERASE_EXIT_CODE=149",
                              "VELKARO_SIMULATED_ERASE_STDERR=" + stateError.toUtf8() +
                                  "Unable to erase contents and settings in current state: Booted\n"}
            << "Error erasing simulator: " + stateError +
                   "Unable to erase contents and settings in current state: Booted\n";
        // The shutdown is only a step of the erase, so its error text follows the erase's prefix
        // and the user reads of the command they gave.
        QTest::newRow("erase of a booted device whose shutdown fails")
            << simctl::DeviceVerb::Erase << booted
            << QByteArrayList{"VELKARO_SIMULATED_SHUTDOWN_EXIT_CODE=1",
                              "VELKARO_SIMULATED_SHUTDOWN_STDERR=stuck\n"}
            << "Error erasing simulator: stuck\n";
        // The curly quotes are not ASCII, so this row also shows that the tool's error output is
        // read as UTF-8.
        QTest::newRow("delete that the tool refuses")
            << simctl::DeviceVerb::Remove << booted
            << QByteArrayList{"VELKARO_SIMULATED_DELETE_EXIT_CODE=1",
                              "VELKARO_SIMULATED_DELETE_STDERR=An error was encountered processing the "
                              "command "
                              "(domain=NSCocoaErrorDomain, code=513):\n“X” couldn’t be removed.\n"}
            << "Error deleting simulator: An error was encountered processing the command "
               "(domain=NSCocoaErrorDomain, code=513):\n“X” couldn’t be removed.\n";
        // Here the `udid` column holds a runtime: run() takes iOS 17.5 from it and chooses that in
        // the form. The message keeps all the lines of the tool's error, not just the first.
        QTest::newRow("create of a pair that does not go together")
            << simctl::DeviceVerb::Create << iOS17 << QByteArrayList{}
            << "Error creating simulator: An error was encountered processing the command "
               "(domain=com.apple.CoreSimulator.SimError, code=403):\nIncompatible device\nUnable to create "
               "a "
               "device for device type: iPhone 16 (com.apple.CoreSimulator.SimDeviceType.iPhone-16), "
               "runtime: "
               "iOS 17.5 (17.5 - 21F79) - com.apple.CoreSimulator.SimRuntime.iOS-17-5\n";
        QTest::newRow("delete unavailable that the tool refuses")
            << simctl::DeviceVerb::RemoveUnavailable << QString()
            << QByteArrayList{"VELKARO_SIMULATED_DELETE_EXIT_CODE=164",
                              "VELKARO_SIMULATED_DELETE_STDERR=Errors encountered while deleting multiple "
                              "devices.\n"}
            << "Error deleting unavailable simulators: Errors encountered while deleting multiple devices.\n";
    }
    void failuresSayWhatTheToolSaid()
    {
        QFETCH(simctl::DeviceVerb, verb);
        QFETCH(QString, udid);
        QFETCH(QByteArrayList, environment);
        QFETCH(QString, message);
        SimulatorListPageState page;
        listOnce(page);
        // Set after the first listing, so that the devices are known and only the command under
        // test meets the forced failure.
        setEnvironment(environment);
        // Made after listOnce(), so the loading of the first listing is not counted. A count of 0
        // below then means that no new listing had begun when the message came.
        QSignalSpy loading(&page, &SimulatorListPageState::isLoadingChanged);
        QSignalSpy created(&page, &SimulatorListPageState::simulatorCreated);

        QCOMPARE(messageOf(page, verb, udid, QStringLiteral("Name")), message);
        QCOMPARE(loading.count(), 0);
        QCOMPARE(created.count(), 0);
    }

    // While a command runs on a device, the same command on it again runs nothing: the message says
    // that one runs, naming the device as the list does. The first ends as it would have.
    void secondIdenticalCommandSaysOneRuns_data()
    {
        QTest::addColumn<simctl::DeviceVerb>("verb");
        QTest::addColumn<QString>("udid");
        QTest::addColumn<QByteArray>("command"); // the tools' name of it, which holds it
        QTest::addColumn<QString>("message");    // "%1" is the device's listed name
        // The device is one that is shut down: erasing a booted one would run a shutdown first,
        // and a booted one cannot be cloned, so the held command would not be the one reached.
        QTest::newRow("erase") << simctl::DeviceVerb::Erase << shutDown << QByteArray("ERASE")
                               << "An erase of %1 is already running.";
        QTest::newRow("rename") << simctl::DeviceVerb::Rename << shutDown << QByteArray("RENAME")
                                << "A rename of %1 is already running.";
        QTest::newRow("duplicate") << simctl::DeviceVerb::Duplicate << shutDown << QByteArray("CLONE")
                                   << "A duplication of %1 is already running.";
        QTest::newRow("delete") << simctl::DeviceVerb::Remove << shutDown << QByteArray("DELETE")
                                << "A deletion of %1 is already running.";
        // The only row that needs the booted device, as there must be something to shut down.
        QTest::newRow("shut down") << simctl::DeviceVerb::ShutDown << booted << QByteArray("SHUTDOWN")
                                   << "A shutdown of %1 is already running.";
    }
    void secondIdenticalCommandSaysOneRuns()
    {
        QFETCH(simctl::DeviceVerb, verb);
        QFETCH(QString, udid);
        QFETCH(QByteArray, command);
        QFETCH(QString, message);
        SimulatorListPageState page;
        listOnce(page);
        QVERIFY(listed(page, udid));
        // Copied before the commands run, because the rename changes the listed name while the
        // message is expected to hold the name shown at the time of the second request.
        const QString name = listed(page, udid)->name;
        QFile::remove(log());
        // The data tag gives each row a hold of its own name.
        SimulatedCommandHold hold(m_folder, command.constData(),
                                  QStringLiteral("held-%1").arg(QTest::currentDataTag()));
        hold.holdNewRuns();
        QSignalSpy messages(&page, &SimulatorListPageState::messageShown);

        run(page, verb, udid, QStringLiteral("Name"));
        // Waits until the held process has recorded its identifier, so the first run is surely
        // under way when the second request comes.
        QTRY_COMPARE_WITH_TIMEOUT(processIdsIn(hold.heldRecord()).size(), 1, operationTimeLimitMs);
        run(page, verb, udid, QStringLiteral("Name"));
        // The first run is held and cannot end, so the one message that arrives here has to be the
        // answer to the second request.
        QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, operationTimeLimitMs);
        QCOMPARE(messages.front().front().toString(), message.arg(name));

        hold.release();
        // The second message belongs to the first run, which goes on once released and must still
        // succeed.
        QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 2, operationTimeLimitMs);
        QVERIFY2(messages.back().front().toString().startsWith(QStringLiteral("Successfully")),
                 qPrintable(messages.back().front().toString()));
        const QString word =
            command == "CLONE" ? QStringLiteral("clone") : QString::fromLatin1(command).toLower();
        int runs = 0;
        // The third argument, after `xcrun` and `simctl`, is the command's word, and each match
        // adds 1. Listings have `list` there and add nothing, and value(2) gives an empty string
        // for a shorter vector.
        for (const QStringList& invocation : loggedInvocations(log()))
            runs += invocation.value(2) == word;
        QCOMPARE(runs, 1);
    }

    // A run that passes the command's time limit is ended, its process with it, and the message names
    // its command line and the limit, as a listing's does; its device no longer shows it running,
    // and nothing is listed.
    void commandPastItsTimeLimitIsEnded_data()
    {
        QTest::addColumn<simctl::DeviceVerb>("verb");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("failure");
        // Holds the message only as far as the command line; the test adds the limit and the
        // working directory, which are the same for both rows.
        QTest::newRow("erase") << simctl::DeviceVerb::Erase << QByteArray("ERASE")
                               << "Error erasing simulator: xcrun simctl erase " + shutDown;
        QTest::newRow("rename") << simctl::DeviceVerb::Rename << QByteArray("RENAME")
                                << "Error renaming simulator: xcrun simctl rename " + shutDown + " Name";
    }
    void commandPastItsTimeLimitIsEnded()
    {
        QFETCH(simctl::DeviceVerb, verb);
        QFETCH(QByteArray, command);
        QFETCH(QString, failure);
        // The hold never ends by itself: the limit alone ends the run, however slow the machine.
        m_timings.commandTimeLimit = std::chrono::milliseconds(500);
        // Built after the limit is set, since environment() is what hands the page its settings.
        SimulatorListPageState page(environment());
        listOnce(page);
        SimulatedCommandHold hold(m_folder, command.constData(),
                                  QStringLiteral("never-released-%1").arg(QTest::currentDataTag()));
        hold.holdNewRuns();
        QSignalSpy loading(&page, &SimulatorListPageState::isLoadingChanged);

        // The limit of 500 ms is told in seconds, as 0.5 s.
        QCOMPARE(messageOf(page, verb, shutDown, QStringLiteral("Name")),
                 failure + QStringLiteral(", did not answer within 0.5 s, workingDirectory: ") +
                     QDir::currentPath());
        // The message alone would not show that the process is gone, as the page could have
        // stopped waiting and left it running.
        QVERIFY(hold.waitUntilEnded());
        const DeviceFilterModel& shown = *page.shownSimulators();
        // The role gives -1 when no command runs on the device. If the device were missing from
        // the rows, the index would be invalid and toInt() would give 0, so that fails here as
        // well.
        QCOMPARE(shown.index(shown.rowOf(shutDown), 0).data(ListedDevicesModel::RunningCommandRole).toInt(),
                 -1);
        QCOMPARE(loading.count(), 0);
    }

    // A name of blanks only is no name: nothing runs.
    void blankNamesRunNothing()
    {
        SimulatorListPageState page;
        listOnce(page);
        QFile::remove(log());
        QSignalSpy messages(&page, &SimulatorListPageState::messageShown);
        // These are the three verbs that take a name. For the create, `shutDown` matches no
        // runtime, which does no harm because the blank name is to stop it first.
        for (const simctl::DeviceVerb verb :
             {simctl::DeviceVerb::Rename, simctl::DeviceVerb::Duplicate, simctl::DeviceVerb::Create})
            run(page, verb, shutDown, QStringLiteral(" \t\n "));
        // There is no signal to wait for when nothing happens, so this gives a command started by
        // mistake some time to show itself in the messages or the log.
        QTest::qWait(200);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(loggedInvocations(log()), QList<QStringList>{});
    }

    // Each command names itself, then the command line that could not start and where it ran.
    void missingToolTellsTheStartError_data()
    {
        QTest::addColumn<simctl::DeviceVerb>("verb");
        QTest::addColumn<QString>("udid");
        // Only the start of the message: the system's own error text comes after \"error: \" and
        // is not compared.
        QTest::addColumn<QString>("expected");
        QTest::newRow("boot") << simctl::DeviceVerb::Boot << "ABC"
                              << "Error booting simulator: xcrun simctl boot ABC --arch=x86_64, error: ";
        // An argument with a blank in it is shown in quotes, so \"A B\" can be told from two
        // arguments, while `ABC` above and `Name` below stay bare.
        QTest::newRow("shut down") << simctl::DeviceVerb::ShutDown << "A B"
                                   << "Error shutting down simulator: xcrun simctl shutdown \"A B\", error: ";
        QTest::newRow("rename") << simctl::DeviceVerb::Rename << "A B"
                                << "Error renaming simulator: xcrun simctl rename \"A B\" Name, error: ";
        QTest::newRow("duplicate") << simctl::DeviceVerb::Duplicate << "A B"
                                   << "Error duplicating simulator: xcrun simctl clone \"A B\" Name, error: ";
        QTest::newRow("erase") << simctl::DeviceVerb::Erase << "A B"
                               << "Error erasing simulator: xcrun simctl erase \"A B\", error: ";
        QTest::newRow("delete") << simctl::DeviceVerb::Remove << "A B"
                                << "Error deleting simulator: xcrun simctl delete \"A B\", error: ";
        QTest::newRow("create") << simctl::DeviceVerb::Create << QString()
                                << "Error creating simulator: xcrun simctl create Name " + iPhone16 + " " +
                                       iOS18 + ", error: ";
        QTest::newRow("delete unavailable")
            << simctl::DeviceVerb::RemoveUnavailable << QString()
            << "Error deleting unavailable simulators: xcrun simctl delete unavailable, error: ";
    }
    void missingToolTellsTheStartError()
    {
        QFETCH(simctl::DeviceVerb, verb);
        QFETCH(QString, udid);
        QFETCH(QString, expected);
        const QByteArray path = qgetenv("PATH");
        // A failed check returns from the test at once. The guard puts PATH back on that way out
        // too, so the tests that follow find their tools again.
        const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
        qputenv("PATH", m_folder.path().toUtf8());
        // Nothing is listed first, as a listing needs the same missing tool. The identifiers in
        // the rows can therefore be made up.
        SimulatorListPageState page;

        const QString message = messageOf(page, verb, udid, QStringLiteral("Name"));
        QVERIFY2(message.startsWith(expected), qPrintable(message));
        QVERIFY(message.endsWith(QStringLiteral(", workingDirectory: ") + QDir::currentPath()));
    }

    // A deleted favourite leaves the stored favourites, and the others stay.
    void deletedFavoriteLeavesTheStore()
    {
        SimulatorListPageState page(environment());
        page.componentComplete();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), operationTimeLimitMs);
        // Both devices become favourites, so the test can tell the removal of one from the loss of
        // the whole list.
        page.toggleFavorite(shutDown);
        page.toggleFavorite(booted);
        QCOMPARE(messageOf(page, simctl::DeviceVerb::Remove, shutDown, {}),
                 "Successfully deleted simulator with UUID: " + shutDown);
        // The page's own favourites are checked as soon as the message is there; the stored ones
        // only after the new listing has ended.
        QCOMPARE(page.favoriteSimulators(), QStringList{booted});
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), operationTimeLimitMs);
        QCOMPARE(storedFavorites(), QStringList{booted});
    }
};

// Runs the tests under a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(DeviceLifeTest)
#include "device-life-test.moc"
