// SPDX-License-Identifier: MIT

#include "apps/apps-on-disk.h"
#include "favorites/favorite-simulators.h"
#include "page/app-commands.h"
#include "page/device-commands.h"
#include "page/device-list-keeper.h"
#include "simctl/device-set-watcher.h"
#include "support/await-task.h"
#include "support/process-ends.h"
#include "support/simulated-tools.h"
#include "support/time-limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString booted = QStringLiteral("EAD2B985-E3B3-49AC-A9D8-31DC81C2CEBA");
const QString shutDown = QStringLiteral("F740AE4A-657D-4999-9E91-E8337CB78FC9");
const QString notesId = QStringLiteral("com.example.notes");
// What a shell, a splitter or an option parser would take apart or take for its own.
const QString hostileId = QStringLiteral("-com.example \"Bob's\" $(touch pwned)\n`id`");
const QString stateError = QStringLiteral("An error was encountered processing the command "
                                          "(domain=com.apple.CoreSimulator.SimError, code=405):\n");
const QString nothingToTerminate =
    QStringLiteral("An error was encountered processing the command (domain=NSPOSIXErrorDomain, code=3):\n"
                   "Simulator device failed to terminate com.example.notes.\n"
                   "found nothing to terminate\n"
                   "Underlying error (domain=NSPOSIXErrorDomain, code=3):\n"
                   "\tThe request to terminate \"com.example.notes\" failed. found nothing to terminate\n"
                   "\tfound nothing to terminate\n");
const QString launchDenied = QStringLiteral(
    "An error was encountered processing the command (domain=FBSOpenApplicationServiceErrorDomain, code=1):\n"
    "Simulator device failed to launch com.example.notes.\n"
    "The request was denied by service delegate (SBMainWorkspace).\n");
const QString bundleNotFound =
    QStringLiteral("An error was encountered processing the command (domain=NSPOSIXErrorDomain, code=2):\n"
                   "Failed to install the requested application\n"
                   "An application bundle was not found at the provided path.\n"
                   "Provide a valid path to the desired application bundle.\n");

QStringList simctlRun(const QStringList& arguments)
{
    return QStringList{"xcrun", "simctl"} + arguments;
}

QStringList bootOf(const QString& udid)
{
    return simctlRun({"boot", udid, "--arch=x86_64"});
}

const QStringList openSimulator{"open", "-a", "Simulator"};

QCoro::Task<bool> finished(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}

// Runs the command to its end.
void settle(QCoro::Task<> task)
{
    QVERIFY(awaitTask(finished(std::move(task))));
}

bool ranTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("python3"),
                  QStringList{simulatedToolsFolder() + QLatin1Char('/') + tool} + arguments);
    if (!process.waitForFinished(operationTimeLimitMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << tool << arguments << process.readAllStandardError();
        return false;
    }
    return true;
}

apps::AppRequest notes(const QString& udid, const QString& id = notesId)
{
    return apps::AppRequest{udid, id, QStringLiteral("Notes"), {}};
}

} // namespace

// The commands on a device's apps, against the simulated developer tools, which keep apps on disk
// as CoreSimulator does and record every argument vector: the boot first where the device is shut
// down, installs of .app folders and .ipa archives, Clear Data and the folders opened as the disk
// has them at each press.
class AppCommandsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString m_toolsPath = pathWithSimulatedToolsFirst();
    int m_starts = 0;
    QString m_deviceSet;
    std::unique_ptr<FavoriteSimulators> m_favorites;
    std::unique_ptr<DeviceListKeeper> m_listings;
    std::unique_ptr<DeviceCommands> m_devices;
    std::unique_ptr<AppCommands> m_commands;
    // Every message of the device commands (the boots) and of the app commands, in order.
    QStringList m_messages;

    [[nodiscard]] QString toolLog() const
    {
        return m_folder.filePath(QStringLiteral("tools-%1.log").arg(m_starts));
    }
    [[nodiscard]] QString temporaryFolder() const
    {
        return m_folder.filePath(QStringLiteral("tmp-%1").arg(m_starts));
    }

    // What the tools ran, the listings that the device set's watcher may start left out.
    [[nodiscard]] QList<QStringList> invocations() const
    {
        QList<QStringList> runs = loggedInvocations(toolLog());
        runs.removeIf([](const QStringList& run) { return run.value(2) == QLatin1String("list"); });
        return runs;
    }

    [[nodiscard]] QString deviceFolder(const QString& udid) const
    {
        return m_deviceSet + QLatin1Char('/') + udid;
    }

    [[nodiscard]] std::optional<apps::InstalledApp> onDisk(const QString& udid,
                                                           const QString& id = notesId) const
    {
        return apps::appOnDisk(deviceFolder(udid), id);
    }

    // A simulator build of Notes, made in the test's folder at this path within it.
    [[nodiscard]] QString madeApp(const QString& relativePath, const QStringList& options = {}) const
    {
        QString path = m_folder.filePath(QStringLiteral("build-%1/").arg(m_starts) + relativePath);
        if (!ranTool(QStringLiteral("make-app"),
                     QStringList{path, QStringLiteral("--identifier=") + notesId, "--name", "Notes"} +
                         options))
            return {};
        return path;
    }

    // Notes, laid out on the device as an install leaves it.
    bool installedNotes(const QString& udid) const
    {
        const QString app = madeApp(QStringLiteral("installed/Notes.app"));
        return !app.isEmpty() && ranTool(QStringLiteral("put-app"), {udid, app});
    }

    [[nodiscard]] QStringList leftInTemporaryFolder() const
    {
        return QDir(temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private slots:
    // Each function has a home, a device set, a log and a temporary folder of its own.
    void init()
    {
        ++m_starts;
        qputenv("PATH", m_toolsPath.toLocal8Bit());
        resetSimulatedTools();
        for (const char* command : {"LAUNCH", "TERMINATE", "INSTALL", "UNINSTALL"})
            for (const char* part : {"EXIT_CODE", "STDERR", "HOLD_UNTIL"})
                qunsetenv(QByteArray("VELKARO_SIMULATED_") + command + '_' + part);
        m_deviceSet = useSimulatedToolsWithSetInHome(m_folder, QStringLiteral("home-%1").arg(m_starts));
        qputenv("VELKARO_SIMULATED_LOG", toolLog().toUtf8());
        QVERIFY(QDir().mkpath(temporaryFolder()));
        qputenv("TMPDIR", temporaryFolder().toUtf8());
        QVERIFY(ranTool(QStringLiteral("set-device-state"), {booted, "Booted", shutDown, "Shutdown"}));
        QCOMPARE(simctl::deviceSetFolder(), m_deviceSet);

        m_favorites = std::make_unique<FavoriteSimulators>();
        m_listings = std::make_unique<DeviceListKeeper>(*m_favorites);
        m_devices = std::make_unique<DeviceCommands>(*m_listings);
        m_commands = std::make_unique<AppCommands>(*m_devices);
        m_messages.clear();
        connect(m_devices.get(), &DeviceCommands::ended, this,
                [this](const QString& text) { m_messages << text; });
        connect(m_commands.get(), &AppCommands::ended, this,
                [this](const QString& text) { m_messages << text; });
    }

    void cleanup()
    {
        m_commands.reset();
        m_devices.reset();
        m_listings.reset();
        m_favorites.reset();
    }

    // Identifiers reach the tool as arguments of their own; success and failure are told in the
    // table's words, then the tool's own.
    void eachCommandRunsExactlyItsArguments_data()
    {
        QTest::addColumn<apps::AppVerb>("verb");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArrayList>("environment");
        QTest::addColumn<QList<QStringList>>("runs");
        QTest::addColumn<QString>("message");
        QTest::newRow("launch") << apps::AppVerb::Launch << notesId << QByteArrayList{}
                                << QList<QStringList>{simctlRun({"launch", booted, notesId})}
                                << "Successfully launched “Notes” on simulator with UUID: " + booted;
        QTest::newRow("launch that the device denies")
            << apps::AppVerb::Launch << notesId
            << QByteArrayList{"VELKARO_SIMULATED_LAUNCH_EXIT_CODE=1",
                              "VELKARO_SIMULATED_LAUNCH_STDERR=" + launchDenied.toUtf8()}
            << QList<QStringList>{simctlRun({"launch", booted, notesId})}
            << "Error launching “Notes”: " + launchDenied;
        QTest::newRow("launch of an identifier that an option parser would take")
            << apps::AppVerb::Launch << hostileId << QByteArrayList{}
            << QList<QStringList>{simctlRun({"launch", booted, hostileId})}
            << "Error launching “Notes”: An error was encountered processing the command "
               "(domain=FBSOpenApplicationServiceErrorDomain, code=4):\nSimulator device failed to launch " +
                   hostileId + ".\nApplication info provider (FBSApplicationLibrary) returned nil for \"" +
                   hostileId +
                   "\"\nUnderlying error (domain=FBSOpenApplicationServiceErrorDomain, code=4):\n\tThe "
                   "request to "
                   "open \"" +
                   hostileId +
                   "\" failed.\n\tApplication info provider (FBSApplicationLibrary) returned nil for \"" +
                   hostileId + "\"\n";
        QTest::newRow("terminate of an app that does not run")
            << apps::AppVerb::Terminate << notesId << QByteArrayList{}
            << QList<QStringList>{simctlRun({"terminate", booted, notesId})}
            << "Error terminating “Notes”: " + nothingToTerminate;
        QTest::newRow("relaunch of an app that does not run")
            << apps::AppVerb::Relaunch << notesId << QByteArrayList{}
            << QList<QStringList>{simctlRun({"terminate", booted, notesId}),
                                  simctlRun({"launch", booted, notesId})}
            << "Successfully relaunched “Notes” on simulator with UUID: " + booted;
        QTest::newRow("relaunch whose terminate fails otherwise: no launch")
            << apps::AppVerb::Relaunch << notesId
            << QByteArrayList{"VELKARO_SIMULATED_TERMINATE_EXIT_CODE=149",
                              "VELKARO_SIMULATED_TERMINATE_STDERR=" + stateError.toUtf8() +
                                  "Unable to lookup in current state: Shutdown\n"}
            << QList<QStringList>{simctlRun({"terminate", booted, notesId})}
            << "Error relaunching “Notes”: " + stateError + "Unable to lookup in current state: Shutdown\n";
        QTest::newRow("relaunch whose launch fails with the terminate's words")
            << apps::AppVerb::Relaunch << notesId
            << QByteArrayList{"VELKARO_SIMULATED_LAUNCH_EXIT_CODE=4",
                              "VELKARO_SIMULATED_LAUNCH_STDERR=found nothing to terminate\n"}
            << QList<QStringList>{simctlRun({"terminate", booted, notesId}),
                                  simctlRun({"launch", booted, notesId})}
            << "Error relaunching “Notes”: found nothing to terminate\n";
        QTest::newRow("uninstall") << apps::AppVerb::Uninstall << notesId << QByteArrayList{}
                                   << QList<QStringList>{simctlRun({"uninstall", booted, notesId})}
                                   << "Successfully uninstalled “Notes” on simulator with UUID: " + booted;
        QTest::newRow("uninstall of an identifier with blanks and quotes")
            << apps::AppVerb::Uninstall << hostileId << QByteArrayList{}
            << QList<QStringList>{simctlRun({"uninstall", booted, hostileId})}
            << "Successfully uninstalled “Notes” on simulator with UUID: " + booted;
    }
    void eachCommandRunsExactlyItsArguments()
    {
        QFETCH(apps::AppVerb, verb);
        QFETCH(QString, id);
        QFETCH(QByteArrayList, environment);
        QFETCH(QList<QStringList>, runs);
        QFETCH(QString, message);
        QVERIFY(installedNotes(booted));
        setEnvironment(environment);

        settle(m_commands->run(verb, notes(booted, id), true));
        QCOMPARE(invocations(), runs);
        QCOMPARE(m_messages, QStringList{message});
        QVERIFY(!QFileInfo::exists(QStringLiteral("pwned")));
        if (message.startsWith(QStringLiteral("Successfully uninstalled")) && id == notesId)
            QVERIFY(!onDisk(booted));
    }

    // A running app is terminated, and launched again by a relaunch.
    void terminatesAndRelaunchesARunningApp()
    {
        QVERIFY(installedNotes(booted));
        settle(m_commands->run(apps::AppVerb::Launch, notes(booted), true));
        settle(m_commands->run(apps::AppVerb::Relaunch, notes(booted), true));
        settle(m_commands->run(apps::AppVerb::Terminate, notes(booted), true));
        QCOMPARE(m_messages,
                 (QStringList{"Successfully launched “Notes” on simulator with UUID: " + booted,
                              "Successfully relaunched “Notes” on simulator with UUID: " + booted,
                              "Successfully terminated “Notes” on simulator with UUID: " + booted}));
    }

    // An app whose files name no identifier yet (an install half-written) is no app to ask the tool
    // about: nothing runs, booted or not.
    void runsNothingForAnAppWithoutIdentifier()
    {
        for (const apps::AppVerb verb : {apps::AppVerb::Launch, apps::AppVerb::Terminate,
                                         apps::AppVerb::Relaunch, apps::AppVerb::Uninstall})
            for (const QString& udid : {booted, shutDown})
                settle(m_commands->run(verb, apps::AppRequest{udid, {}, QStringLiteral("Half"), {}},
                                       udid == booted));
        QCOMPARE(invocations(), QList<QStringList>{});
        QCOMPARE(m_messages,
                 QStringList(8, QStringLiteral("“Half” names no bundle identifier yet: it is still "
                                               "being installed, or its files are damaged.")));
    }

    // On a shut-down device, the card's boot comes first, and the command once it has booted; a boot
    // that fails runs no command.
    void bootsAShutDownDeviceFirst_data()
    {
        QTest::addColumn<apps::AppVerb>("verb");
        QTest::addColumn<QByteArrayList>("environment");
        QTest::addColumn<QList<QStringList>>("runs");
        QTest::addColumn<QStringList>("messages");
        const QString bootFailure =
            stateError + QStringLiteral("Unable to boot device in current state: Booted\n");
        QTest::newRow("launch") << apps::AppVerb::Launch << QByteArrayList{}
                                << QList<QStringList>{bootOf(shutDown), openSimulator,
                                                      simctlRun({"launch", shutDown, notesId})}
                                << QStringList{"Successfully booted simulator with UUID: " + shutDown,
                                               "Successfully launched “Notes” on simulator with UUID: " +
                                                   shutDown};
        QTest::newRow("relaunch") << apps::AppVerb::Relaunch << QByteArrayList{}
                                  << QList<QStringList>{bootOf(shutDown), openSimulator,
                                                        simctlRun({"terminate", shutDown, notesId}),
                                                        simctlRun({"launch", shutDown, notesId})}
                                  << QStringList{"Successfully booted simulator with UUID: " + shutDown,
                                                 "Successfully relaunched “Notes” on simulator with UUID: " +
                                                     shutDown};
        QTest::newRow("uninstall")
            << apps::AppVerb::Uninstall << QByteArrayList{}
            << QList<QStringList>{bootOf(shutDown), openSimulator,
                                  simctlRun({"uninstall", shutDown, notesId})}
            << QStringList{"Successfully booted simulator with UUID: " + shutDown,
                           "Successfully uninstalled “Notes” on simulator with UUID: " + shutDown};
        QTest::newRow("launch after a failed boot")
            << apps::AppVerb::Launch
            << QByteArrayList{"VELKARO_SIMULATED_BOOT_EXIT_CODE=149",
                              "VELKARO_SIMULATED_BOOT_STDERR=" + bootFailure.toUtf8()}
            << QList<QStringList>{bootOf(shutDown)} << QStringList{"Error booting simulator: " + bootFailure};
        // No app runs on a device that is not booted: there is nothing to boot it for.
        QTest::newRow("terminate") << apps::AppVerb::Terminate << QByteArrayList{} << QList<QStringList>{}
                                   << QStringList{"“Notes” is not running: its simulator is shut down."};
    }
    void bootsAShutDownDeviceFirst()
    {
        QFETCH(apps::AppVerb, verb);
        QFETCH(QByteArrayList, environment);
        QFETCH(QList<QStringList>, runs);
        QFETCH(QStringList, messages);
        QVERIFY(installedNotes(shutDown));
        setEnvironment(environment);
        QSignalSpy bootsStarted(m_devices.get(), &DeviceCommands::bootStarted);

        settle(m_commands->run(verb, notes(shutDown), false));
        QCOMPARE(invocations(), runs);
        QCOMPARE(m_messages, messages);
        QCOMPARE(bootsStarted.count(), runs.isEmpty() ? 0 : 1);
    }

    // An .app folder or an .ipa archive, wherever it is and whatever its path holds, is installed
    // from its absolute path; an archive's unpacked folder goes once the install has ended, however it
    // ended.
    void installsAnAppOrAnArchive_data()
    {
        QTest::addColumn<bool>("isArchive");
        QTest::addColumn<QString>("suffix"); // after the path
        QTest::addColumn<QByteArrayList>("environment");
        QTest::addColumn<QString>("message");
        const QString installed = "Successfully installed “Notes” on simulator with UUID: " + booted;
        QTest::newRow(".app") << false << QString() << QByteArrayList{} << installed;
        QTest::newRow(".app dropped, with a slash") << false << "/" << QByteArrayList{} << installed;
        QTest::newRow(".ipa") << true << QString() << QByteArrayList{} << installed;
        QTest::newRow(".ipa whose install fails")
            << true << QString()
            << QByteArrayList{"VELKARO_SIMULATED_INSTALL_EXIT_CODE=2",
                              "VELKARO_SIMULATED_INSTALL_STDERR=" + bundleNotFound.toUtf8()}
            << "Error installing “Notes”: " + bundleNotFound;
    }
    void installsAnAppOrAnArchive()
    {
        QFETCH(bool, isArchive);
        QFETCH(QString, suffix);
        QFETCH(QByteArrayList, environment);
        QFETCH(QString, message);
        const QString folder = QStringLiteral("My \"Apps\" $(touch pwned)\n[beta] -x");
        const QString archive =
            m_folder.filePath(QStringLiteral("build-%1/%2/Notes.ipa").arg(m_starts).arg(folder));
        const QString app = madeApp(folder + QStringLiteral("/Notes.app"),
                                    isArchive ? QStringList{"--ipa", archive} : QStringList{});
        QVERIFY(!app.isEmpty());
        setEnvironment(environment);

        settle(m_commands->install(booted, (isArchive ? archive : app) + suffix, true));
        QCOMPARE(m_messages, QStringList{message});
        const QList<QStringList> runs = invocations();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.front().mid(0, 4), simctlRun({"install", booted}));
        if (isArchive)
            QVERIFY2(runs.front().value(4).startsWith(temporaryFolder() + QStringLiteral("/velkaro-ipa-")) &&
                         runs.front().value(4).endsWith(QStringLiteral("/Payload/Notes.app")),
                     qPrintable(runs.front().value(4)));
        else
            QCOMPARE(runs.front().value(4), app);
        QCOMPARE(leftInTemporaryFolder(), QStringList{});
        QCOMPARE(onDisk(booted).has_value(), message.startsWith(QStringLiteral("Successfully")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("pwned")));
    }

    // On a shut-down device, the boot comes first.
    void installBootsAShutDownDeviceFirst()
    {
        const QString app = madeApp(QStringLiteral("Notes.app"));
        settle(m_commands->install(shutDown, app, false));
        QCOMPARE(invocations(), (QList<QStringList>{bootOf(shutDown), openSimulator,
                                                    simctlRun({"install", shutDown, app})}));
        QCOMPARE(m_messages,
                 (QStringList{"Successfully booted simulator with UUID: " + shutDown,
                              "Successfully installed “Notes” on simulator with UUID: " + shutDown}));
    }

    // What cannot be installed is refused before anything runs, the device's boot included.
    void refusesWhatCannotBeInstalled_data()
    {
        QTest::addColumn<QString>("path"); // in the build folder
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("a build for iPhone devices")
            << "Notes.app" << QStringList{"--platform", "iPhoneOS"}
            << "“Notes” is built for iPhone devices, not for the simulator: build it for a simulator "
               "destination to install it here.";
        QTest::newRow("an archive of a build for Apple TV devices")
            << "Notes.app" << QStringList{"--platform", "AppleTVOS", "--ipa", "<build>/Notes.ipa"}
            << "“Notes” is built for Apple TV devices, not for the simulator: build it for a simulator "
               "destination to install it here.";
        QTest::newRow("an archive with two apps")
            << "Payload/Notes.app" << QStringList{"--two-apps"}
            << "“Notes.ipa” holds 2 apps (Maps.app, Notes.app): an .ipa archive has only one.";
        QTest::newRow("neither an app nor an archive")
            << "Notes.app" << QStringList{"--zip"}
            << "“Notes.zip” is neither an app nor an .ipa archive: nothing was installed.";
        QTest::newRow("a folder named .app without an Info.plist")
            << "Notes.app" << QStringList{"--no-info"}
            << "“Notes.app” has no Info.plist that can be read: it is not an app that can be installed.";
    }
    void refusesWhatCannotBeInstalled()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        const QString build = m_folder.filePath(QStringLiteral("build-%1").arg(m_starts));
        QString target;
        if (options == QStringList{"--two-apps"}) {
            QVERIFY(!madeApp(QStringLiteral("Payload/Notes.app")).isEmpty());
            QVERIFY(!madeApp(QStringLiteral("Payload/Maps.app")).isEmpty());
            target = build + QStringLiteral("/Notes.ipa");
            QProcess zip;
            zip.setWorkingDirectory(build);
            zip.start(QStringLiteral("python3"), {"-m", "zipfile", "-c", target, "Payload"});
            QVERIFY(zip.waitForFinished(operationTimeLimitMs) && zip.exitCode() == 0);
        } else if (options == QStringList{"--zip"}) {
            target = build + QStringLiteral("/Notes.zip");
            QVERIFY(QDir().mkpath(build));
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (options == QStringList{"--no-info"}) {
            target = build + QLatin1Char('/') + path;
            QVERIFY(QDir().mkpath(target));
        } else {
            options.replaceInStrings(QStringLiteral("<build>"), build);
            target = madeApp(path, options);
            QVERIFY(!target.isEmpty());
            if (options.contains(QStringLiteral("--ipa")))
                target = options.last();
        }

        settle(m_commands->install(shutDown, target, false));
        QCOMPARE(m_messages, QStringList{message});
        QCOMPARE(invocations(), QList<QStringList>{});
        QCOMPARE(leftInTemporaryFolder(), QStringList{});
    }

    // While a command runs on an app, the same command on it again runs nothing and says so; the
    // view hears when it starts and ends.
    void secondIdenticalCommandSaysOneRuns()
    {
        QVERIFY(installedNotes(booted));
        SimulatedCommandHold hold(m_folder, "LAUNCH", QStringLiteral("held-%1").arg(m_starts));
        hold.holdNewRuns();
        QSignalSpy started(m_commands.get(), &AppCommands::commandStarted);
        QSignalSpy ended(m_commands.get(), &AppCommands::commandEnded);

        QCoro::Task<bool> first = finished(m_commands->run(apps::AppVerb::Launch, notes(booted), true));
        QTRY_COMPARE_WITH_TIMEOUT(processIdsIn(hold.heldRecord()).size(), 1, operationTimeLimitMs);
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.front(),
                 (QVariantList{QVariant::fromValue(apps::AppVerb::Launch), booted, notesId}));
        settle(m_commands->run(apps::AppVerb::Launch, notes(booted), true));
        QCOMPARE(m_messages, QStringList{"A launch of “Notes” is already running."});
        QCOMPARE(ended.count(), 0);

        hold.release();
        QVERIFY(awaitTask(std::move(first)));
        QCOMPARE(m_messages,
                 (QStringList{"A launch of “Notes” is already running.",
                              "Successfully launched “Notes” on simulator with UUID: " + booted}));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.front(), started.front());
        QCOMPARE(invocations(), QList<QStringList>{simctlRun({"launch", booted, notesId})});
    }

    // Each press looks the folder up again: a reinstalled app's new containers open at the first
    // press after the reinstall.
    void opensTheFolderAsTheDiskHasItNow_data()
    {
        QTest::addColumn<AppCommands::Folder>("which");
        QTest::newRow("data") << AppCommands::Folder::Data;
        QTest::newRow("bundle") << AppCommands::Folder::Bundle;
        QTest::newRow("group") << AppCommands::Folder::Group;
    }
    void opensTheFolderAsTheDiskHasItNow()
    {
        QFETCH(AppCommands::Folder, which);
        const QString group = QStringLiteral("group.com.example.shared");
        const QString app = madeApp(QStringLiteral("Notes.app"), {"--groups", group});
        const auto folderOnDisk = [&]() -> QString {
            const std::optional<apps::InstalledApp> found = onDisk(shutDown);
            if (!found)
                return {};
            if (which == AppCommands::Folder::Data)
                return found->dataContainer;
            if (which == AppCommands::Folder::Bundle)
                return found->bundleContainer;
            return found->groupContainers.empty() ? QString() : found->groupContainers.front().path;
        };
        QVERIFY(ranTool(QStringLiteral("put-app"), {shutDown, app}));
        const QString before = folderOnDisk();
        QVERIFY(!before.isEmpty());

        settle(m_commands->openFolder(shutDown, notesId, which, group));
        QVERIFY(ranTool(QStringLiteral("put-app"), {shutDown, app}));
        const QString after = folderOnDisk();
        if (which != AppCommands::Folder::Group)
            QVERIFY(after != before);
        settle(m_commands->openFolder(shutDown, notesId, which, group));
        QCOMPARE(invocations(), (QList<QStringList>{{"open", before}, {"open", after}}));
        QCOMPARE(m_messages, QStringList{});
    }

    void saysWhereTheFolderIsGone_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<AppCommands::Folder>("which");
        QTest::addColumn<QString>("message");
        QTest::newRow("an app that is not installed")
            << hostileId << AppCommands::Folder::Data
            << "“" + hostileId + "” is not installed on this simulator any more.";
        QTest::newRow("a group that the app has not")
            << notesId << AppCommands::Folder::Group
            << "“Notes” has no folder of the app group “group.com.example.other” on this simulator.";
        QTest::newRow("a data container removed")
            << notesId << AppCommands::Folder::Data << "“Notes” has no data folder on this simulator.";
    }
    void saysWhereTheFolderIsGone()
    {
        QFETCH(QString, id);
        QFETCH(AppCommands::Folder, which);
        QFETCH(QString, message);
        QVERIFY(installedNotes(booted));
        if (QTest::currentDataTag() == QByteArray("a data container removed"))
            QVERIFY(QDir(onDisk(booted)->dataContainer).removeRecursively());

        settle(m_commands->openFolder(booted, id, which, QStringLiteral("group.com.example.other")));
        QCOMPARE(m_messages, QStringList{message});
        QCOMPARE(invocations(), QList<QStringList>{});
    }

    // Clear Data empties the container as an install leaves it; on a booted device the app is
    // terminated first, running or not; on a shut-down one nothing runs.
    void clearsTheDataOfAnApp_data()
    {
        QTest::addColumn<bool>("isBooted");
        QTest::addColumn<bool>("isRunning");
        QTest::newRow("booted, running") << true << true;
        QTest::newRow("booted, not running") << true << false;
        QTest::newRow("shut down") << false << false;
    }
    void clearsTheDataOfAnApp()
    {
        QFETCH(bool, isBooted);
        QFETCH(bool, isRunning);
        const QString udid = isBooted ? booted : shutDown;
        QVERIFY(installedNotes(udid));
        if (isRunning)
            settle(m_commands->run(apps::AppVerb::Launch, notes(udid), true));
        m_messages.clear();
        QFile::remove(toolLog());
        const QString container = onDisk(udid)->dataContainer;
        const QString outside = m_folder.filePath(QStringLiteral("outside-%1").arg(m_starts));
        QVERIFY(QDir().mkpath(outside));
        QFile precious(outside + QStringLiteral("/precious.txt"));
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.close();
        QVERIFY(QFile::link(outside, container + QStringLiteral("/Documents/outside")));
        QFile saved(container + QStringLiteral("/Library/Preferences/com.example.notes.plist"));
        QVERIFY(saved.open(QIODevice::WriteOnly));
        saved.close();

        settle(m_commands->clearData(udid, notesId, isBooted));
        QCOMPARE(m_messages,
                 QStringList{"Successfully cleared the data of “Notes” on simulator with UUID: " + udid});
        QCOMPARE(invocations(), isBooted ? QList<QStringList>{simctlRun({"terminate", udid, notesId})}
                                         : QList<QStringList>{});
        QCOMPARE(onDisk(udid)->dataContainer, container);
        QVERIFY(QFileInfo::exists(container +
                                  QStringLiteral("/.com.apple.mobile_container_manager.metadata.plist")));
        QVERIFY(!QFileInfo::exists(saved.fileName()));
        QVERIFY(QFileInfo(container + QStringLiteral("/Library/Preferences")).isDir());
        QVERIFY(!QFileInfo(container + QStringLiteral("/Documents/outside")).isSymLink());
        QVERIFY(QFileInfo::exists(precious.fileName()));
    }

    // A terminate that fails for another reason clears nothing; an app that has gone is told.
    void clearsNothingWhereItCannot()
    {
        QVERIFY(installedNotes(booted));
        const QString container = onDisk(booted)->dataContainer;
        QFile saved(container + QStringLiteral("/Documents/kept.txt"));
        QVERIFY(saved.open(QIODevice::WriteOnly));
        saved.close();
        const QByteArray refusal = "Unable to terminate: the device is busy\n";
        setEnvironment(
            {"VELKARO_SIMULATED_TERMINATE_EXIT_CODE=1", "VELKARO_SIMULATED_TERMINATE_STDERR=" + refusal});

        settle(m_commands->clearData(booted, notesId, true));
        settle(m_commands->clearData(booted, QStringLiteral("com.example.gone"), true));
        QCOMPARE(m_messages,
                 (QStringList{"Error terminating “Notes”: " + QString::fromUtf8(refusal),
                              "“com.example.gone” is not installed on this simulator any more."}));
        QVERIFY(QFileInfo::exists(saved.fileName()));
    }
};

QTEST_GUILESS_MAIN(AppCommandsTest)
#include "app-commands-test.moc"
