// SPDX-License-Identifier: MIT

#include "apps/app-command.h"

#include <QTest>

namespace {

const QString udid = QStringLiteral("F740AE4A-657D-4999-9E91-E8337CB78FC9");
// What a shell, a splitter or an option parser would take apart or take for its own.
const QString hostileIdentifier = QStringLiteral("-com.example \"Bob's\" $(touch pwned)\n`id`");
const QString hostilePath = QStringLiteral("/Users/bob/My \"Apps\"/$(touch pwned)\n-x/App's.app");

QStringList commandLineOf(const CommandLine& command)
{
    return QStringList{command.program} + command.arguments;
}

apps::AppRequest request(const QString& identifier, const QString& name, const QString& path = {})
{
    return apps::AppRequest{udid, identifier, name, path};
}

} // namespace

Q_DECLARE_METATYPE(apps::AppRequest)

// The table of the commands on an app: each identifier and path one argument of its own, the
// wording of each, and the one failure that a relaunch takes for done.
class AppCommandTest : public QObject {
    Q_OBJECT

private slots:
    void eachVerbRunsExactlyItsArguments_data()
    {
        QTest::addColumn<apps::AppVerb>("verb");
        QTest::addColumn<apps::AppRequest>("request");
        QTest::addColumn<QList<QStringList>>("runs");
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("failurePrefix");
        QTest::addColumn<QString>("alreadyRunning");
        const QStringList simctl{"xcrun", "simctl"};
        QTest::newRow("launch") << apps::AppVerb::Launch << request(hostileIdentifier, "Notes")
                                << QList<QStringList>{simctl + QStringList{"launch", udid, hostileIdentifier}}
                                << "Successfully launched “Notes” on simulator with UUID: " + udid
                                << "Error launching “Notes”: "
                                << "A launch of “Notes” is already running.";
        QTest::newRow("terminate") << apps::AppVerb::Terminate << request(hostileIdentifier, "Notes")
                                   << QList<QStringList>{simctl + QStringList{"terminate", udid, hostileIdentifier}}
                                   << "Successfully terminated “Notes” on simulator with UUID: " + udid
                                   << "Error terminating “Notes”: "
                                   << "A termination of “Notes” is already running.";
        QTest::newRow("relaunch: terminate, then launch")
            << apps::AppVerb::Relaunch << request(hostileIdentifier, "Notes")
            << QList<QStringList>{simctl + QStringList{"terminate", udid, hostileIdentifier},
                                  simctl + QStringList{"launch", udid, hostileIdentifier}}
            << "Successfully relaunched “Notes” on simulator with UUID: " + udid << "Error relaunching “Notes”: "
            << "A relaunch of “Notes” is already running.";
        QTest::newRow("uninstall") << apps::AppVerb::Uninstall << request(hostileIdentifier, "Notes")
                                   << QList<QStringList>{simctl + QStringList{"uninstall", udid, hostileIdentifier}}
                                   << "Successfully uninstalled “Notes” on simulator with UUID: " + udid
                                   << "Error uninstalling “Notes”: "
                                   << "An uninstall of “Notes” is already running.";
        QTest::newRow("install") << apps::AppVerb::Install << request("com.example.notes", "Notes", hostilePath)
                                 << QList<QStringList>{simctl + QStringList{"install", udid, hostilePath}}
                                 << "Successfully installed “Notes” on simulator with UUID: " + udid
                                 << "Error installing “Notes”: "
                                 << "An install of “Notes” is already running.";
        // Where the list shows no name, the identifier names the app; where there is none either,
        // the bundle's folder.
        QTest::newRow("an app without a name") << apps::AppVerb::Launch << request(hostileIdentifier, {})
                                               << QList<QStringList>{simctl +
                                                                     QStringList{"launch", udid, hostileIdentifier}}
                                               << "Successfully launched “" + hostileIdentifier +
                                                      "” on simulator with UUID: " + udid
                                               << "Error launching “" + hostileIdentifier + "”: "
                                               << "A launch of “" + hostileIdentifier + "” is already running.";
        QTest::newRow("an install of a bundle that names itself nowhere")
            << apps::AppVerb::Install << request({}, {}, hostilePath)
            << QList<QStringList>{simctl + QStringList{"install", udid, hostilePath}}
            << "Successfully installed “App's.app” on simulator with UUID: " + udid
            << "Error installing “App's.app”: "
            << "An install of “App's.app” is already running.";
    }
    void eachVerbRunsExactlyItsArguments()
    {
        QFETCH(apps::AppVerb, verb);
        QFETCH(apps::AppRequest, request);
        QFETCH(QList<QStringList>, runs);
        QFETCH(QString, success);
        QFETCH(QString, failurePrefix);
        QFETCH(QString, alreadyRunning);

        const simctl::DeviceCommand command = apps::appCommand(verb, request);
        QList<QStringList> commandLines;
        for (const CommandLine& run : command.runs)
            commandLines << commandLineOf(run);
        QCOMPARE(commandLines, runs);
        QCOMPARE(command.successMessage({}), success);
        QCOMPARE(command.failurePrefix, failurePrefix);
        QCOMPARE(command.alreadyRunning, alreadyRunning);
        QCOMPARE(command.udid, udid);
        QVERIFY(!command.makesDevice);
        QVERIFY(apps::needsBootedDevice(verb));
    }

    // Only a relaunch goes on past a terminate that found nothing to terminate: the tool's exit
    // status and words where the app does not run.
    void onlyARelaunchTakesNothingToTerminateForDone()
    {
        for (const apps::AppVerb verb : {apps::AppVerb::Launch, apps::AppVerb::Terminate, apps::AppVerb::Uninstall,
                                         apps::AppVerb::Install})
            QVERIFY(!apps::appCommand(verb, request("com.example.notes", "Notes")).harmlessFailure);
        const simctl::DeviceCommand relaunch =
            apps::appCommand(apps::AppVerb::Relaunch, request("com.example.notes", "Notes"));
        QVERIFY(relaunch.harmlessFailure);
        QCOMPARE(relaunch.harmlessFailure->exitCode, 3);
        QCOMPARE(relaunch.harmlessFailure->saying, QStringLiteral("found nothing to terminate"));
    }
};

QTEST_GUILESS_MAIN(AppCommandTest)
#include "app-command-test.moc"
