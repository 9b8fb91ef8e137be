// SPDX-License-Identifier: MIT

#include "favorites/favorite-list.h"
#include "page/simulator-list-page-state.h"
#include "platform/preference-store.h"
#include "support/page-state-test.h"
#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString booted = QStringLiteral("EAD2B985-E3B3-49AC-A9D8-31DC81C2CEBA");
const QString shutDown = QStringLiteral("F740AE4A-657D-4999-9E91-E8337CB78FC9");
const QString iPhone16 = QStringLiteral("com.apple.CoreSimulator.SimDeviceType.iPhone-16");
const QString iOS18 = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-18-2");
const QString iOS17 = QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-17-5");

// Names that a shell, a splitter or a markup reader would take apart.
const QString hostileName = QStringLiteral(" \"Bob's\" $(touch pwned) `id` <b>phone</b>\n& ; | * ~ ");
const QString hostileNameTrimmed = hostileName.trimmed();

// One of the page's device-life commands, by the name that a table row gives.
void run(SimulatorListPageState& page, const QString& command, const QString& udid, const QString& name)
{
    if (command == QLatin1String("rename"))
        page.renameSimulator(udid, name);
    else if (command == QLatin1String("duplicate"))
        page.duplicateSimulator(udid, name);
    else if (command == QLatin1String("erase"))
        page.eraseSimulator(udid);
    else if (command == QLatin1String("delete"))
        page.deleteSimulator(udid);
    else if (command == QLatin1String("create"))
        page.createSimulator(name, iPhone16, udid.isEmpty() ? iOS18 : udid);
    else if (command == QLatin1String("delete unavailable"))
        page.deleteUnavailableSimulators();
}

} // namespace

// Renaming, duplicating, erasing, deleting and creating devices through the page state, against the
// simulated developer tools, which change their device set as the real ones do and record every
// argument vector.
class DeviceLifeTest : public QObject, public PageStateTest {
    Q_OBJECT

private:
    QString log() const { return toolLog(); }

    // Runs the command and waits for its one message.
    static QString messageOf(SimulatorListPageState& page, const QString& command, const QString& udid,
                             const QString& name)
    {
        QSignalSpy messages(&page, &SimulatorListPageState::messageShown);
        run(page, command, udid, name);
        [[maybe_unused]] const bool told = messages.wait(operationTimeLimitMs) || !messages.isEmpty();
        return messages.value(0).value(0).toString();
    }

    static const simctl::SimulatorDevice* listed(SimulatorListPageState& page, const QString& udid)
    {
        for (const simctl::SimulatorDevice& device : page.simulators()->devices())
            if (device.udid == udid)
                return &device;
        return nullptr;
    }

private slots:
    void init() { startAfresh(); }

    // Identifiers and names reach the tool as arguments of their own, whatever they hold, names
    // without their outer blanks; the tool's own words come back as the message.
    void eachCommandRunsExactlyItsArguments_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("udid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<QStringList>>("invocations");
        QTest::addColumn<QString>("message");
        const QStringList simctl{"xcrun", "simctl"};
        QTest::newRow("rename") << "rename" << shutDown << hostileName
                                << QList<QStringList>{simctl +
                                                      QStringList{"rename", shutDown, hostileNameTrimmed}}
                                << "Successfully renamed simulator with UUID: " + shutDown;
        QTest::newRow("duplicate") << "duplicate" << shutDown << hostileName
                                   << QList<QStringList>{simctl +
                                                         QStringList{"clone", shutDown, hostileNameTrimmed}}
                                   << "Successfully duplicated simulator with UUID: " + shutDown;
        QTest::newRow("erase, shut down")
            << "erase" << shutDown << QString() << QList<QStringList>{simctl + QStringList{"erase", shutDown}}
            << "Successfully erased simulator with UUID: " + shutDown;
        QTest::newRow("erase, booted: shut down first")
            << "erase" << booted << QString()
            << QList<QStringList>{simctl + QStringList{"shutdown", booted},
                                  simctl + QStringList{"erase", booted}}
            << "Successfully erased simulator with UUID: " + booted;
        QTest::newRow("delete, booted")
            << "delete" << booted << QString() << QList<QStringList>{simctl + QStringList{"delete", booted}}
            << "Successfully deleted simulator with UUID: " + booted;
        QTest::newRow("delete unavailable")
            << "delete unavailable" << QString() << QString()
            << QList<QStringList>{simctl + QStringList{"delete", "unavailable"}}
            << "Successfully deleted unavailable simulators";
        QTest::newRow("an identifier that looks like an option")
            << "delete"
            << "--help $(id)" << QString()
            << QList<QStringList>{simctl + QStringList{"delete", "--help $(id)"}}
            << "Error deleting simulator: Invalid device: --help $(id)\n";
    }
    void eachCommandRunsExactlyItsArguments()
    {
        QFETCH(QString, command);
        QFETCH(QString, udid);
        QFETCH(QString, name);
        QFETCH(QList<QStringList>, invocations);
        QFETCH(QString, message);
        SimulatorListPageState page;
        listOnce(page);
        QFile::remove(log());

        QCOMPARE(messageOf(page, command, udid, name), message);
        QList<QStringList> commands = loggedInvocations(log());
        commands.removeAll(QStringList{"xcrun", "simctl", "list", "devices", "available", "-j"});
        QCOMPARE(commands, invocations);
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
        // A command that changed the devices lists again; one that failed does not.
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), operationTimeLimitMs);
        if (message.startsWith(QStringLiteral("Successfully")) && command == QLatin1String("rename"))
            QCOMPARE(listed(page, udid)->name, hostileNameTrimmed + QStringLiteral(" (iOS.18.2)"));
        if (message.startsWith(QStringLiteral("Successfully")) && command == QLatin1String("delete"))
            QVERIFY(!listed(page, udid));
    }

    // A new device, made whole or as a copy, is listed and named to the page, which shows its card.
    void madeDevicesAreListedAndNamed_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("udid");
        QTest::newRow("create") << "create" << QString();
        QTest::newRow("duplicate") << "duplicate" << shutDown;
    }
    void madeDevicesAreListedAndNamed()
    {
        QFETCH(QString, command);
        QFETCH(QString, udid);
        SimulatorListPageState page;
        listOnce(page);
        QSignalSpy created(&page, &SimulatorListPageState::simulatorCreated);

        const QString message = messageOf(page, command, udid, hostileName);
        // Told once the list holds it.
        QTRY_COMPARE_WITH_TIMEOUT(created.count(), 1, operationTimeLimitMs);
        const QString made = created.value(0).value(0).toString();
        QVERIFY(!made.isEmpty() && made != udid);
        if (command == QLatin1String("create"))
            QCOMPARE(message, "Successfully created simulator with UUID: " + made);
        QVERIFY(listed(page, made));
        QCOMPARE(listed(page, made)->name, hostileNameTrimmed + QStringLiteral(" (iOS.18.2)"));
    }

    // The tool's own words follow the prefix of each command; nothing is listed after a failure.
    void failuresSayWhatTheToolSaid_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("udid");
        QTest::addColumn<QByteArrayList>("environment");
        QTest::addColumn<QString>("message");
        const QString stateError = QStringLiteral("An error was encountered processing the command "
                                                  "(domain=com.apple.CoreSimulator.SimError, code=405):\n");
        QTest::newRow("rename of an unknown device")
            << "rename"
            << "gone" << QByteArrayList{} << "Error renaming simulator: Invalid device: gone\n";
        QTest::newRow("duplicate of a booted device")
            << "duplicate" << booted << QByteArrayList{}
            << "Error duplicating simulator: " + stateError +
                   "Unable to clone device in current state: Booted\n";
        QTest::newRow("erase that the tool refuses")
            << "erase" << shutDown
            << QByteArrayList{"VELKARO_SIMULATED_ERASE_EXIT_CODE=149",
                              "VELKARO_SIMULATED_ERASE_STDERR=" + stateError.toUtf8() +
                                  "Unable to erase contents and settings in current state: Booted\n"}
            << "Error erasing simulator: " + stateError +
                   "Unable to erase contents and settings in current state: Booted\n";
        QTest::newRow("erase of a booted device whose shutdown fails")
            << "erase" << booted
            << QByteArrayList{"VELKARO_SIMULATED_SHUTDOWN_EXIT_CODE=1",
                              "VELKARO_SIMULATED_SHUTDOWN_STDERR=stuck\n"}
            << "Error erasing simulator: stuck\n";
        QTest::newRow("delete that the tool refuses")
            << "delete" << booted
            << QByteArrayList{"VELKARO_SIMULATED_DELETE_EXIT_CODE=1",
                              "VELKARO_SIMULATED_DELETE_STDERR=An error was encountered processing the "
                              "command "
                              "(domain=NSCocoaErrorDomain, code=513):\n“X” couldn’t be removed.\n"}
            << "Error deleting simulator: An error was encountered processing the command "
               "(domain=NSCocoaErrorDomain, code=513):\n“X” couldn’t be removed.\n";
        QTest::newRow("create of a pair that does not go together")
            << "create" << iOS17 << QByteArrayList{}
            << "Error creating simulator: An error was encountered processing the command "
               "(domain=com.apple.CoreSimulator.SimError, code=403):\nIncompatible device\nUnable to create "
               "a "
               "device for device type: iPhone 16 (com.apple.CoreSimulator.SimDeviceType.iPhone-16), "
               "runtime: "
               "iOS 17.5 (17.5 - 21F79) - com.apple.CoreSimulator.SimRuntime.iOS-17-5\n";
        QTest::newRow("delete unavailable that the tool refuses")
            << "delete unavailable" << QString()
            << QByteArrayList{"VELKARO_SIMULATED_DELETE_EXIT_CODE=164",
                              "VELKARO_SIMULATED_DELETE_STDERR=Errors encountered while deleting multiple "
                              "devices.\n"}
            << "Error deleting unavailable simulators: Errors encountered while deleting multiple devices.\n";
    }
    void failuresSayWhatTheToolSaid()
    {
        QFETCH(QString, command);
        QFETCH(QString, udid);
        QFETCH(QByteArrayList, environment);
        QFETCH(QString, message);
        SimulatorListPageState page;
        listOnce(page);
        setEnvironment(environment);
        QSignalSpy loading(&page, &SimulatorListPageState::isLoadingChanged);
        QSignalSpy created(&page, &SimulatorListPageState::simulatorCreated);

        QCOMPARE(messageOf(page, command, udid, QStringLiteral("Name")), message);
        QCOMPARE(loading.count(), 0);
        QCOMPARE(created.count(), 0);
    }

    // A name of blanks only is no name: nothing runs.
    void blankNamesRunNothing()
    {
        SimulatorListPageState page;
        listOnce(page);
        QFile::remove(log());
        QSignalSpy messages(&page, &SimulatorListPageState::messageShown);
        for (const char* command : {"rename", "duplicate", "create"})
            run(page, QString::fromLatin1(command), shutDown, QStringLiteral(" \t\n "));
        QTest::qWait(200);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(loggedInvocations(log()), QList<QStringList>{});
    }

    // A deleted favourite leaves the stored favourites, and the others stay.
    void deletedFavoriteLeavesTheStore()
    {
        SimulatorListPageState page(environment());
        page.componentComplete();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), operationTimeLimitMs);
        page.toggleFavorite(shutDown);
        page.toggleFavorite(booted);
        QCOMPARE(messageOf(page, QStringLiteral("delete"), shutDown, {}),
                 "Successfully deleted simulator with UUID: " + shutDown);
        QCOMPARE(page.favoriteSimulators(), QStringList{booted});
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), operationTimeLimitMs);
        QCOMPARE(storedFavorites(), QStringList{booted});
    }
};

QTEST_GUILESS_MAIN(DeviceLifeTest)
#include "device-life-test.moc"
