// SPDX-License-Identifier: MIT

#include "page/simulator-list-page-state.h"
#include "support/exec-until-file-exists.h"
#include "support/tests-or-child-main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#endif

namespace {

const char* const quitDuringBootArgument = "--quit-during-boot";
// A device of the simulated tools' default listing that starts shut down.
const QString shutDownDevice = QStringLiteral("47FB21EB-325F-41C8-8C89-55C51C5A72E5");

// Holds every boot until the test lets it go, after leaving its process number where the test
// finds it, so that the boot certainly outlasts the application that started it. Released, it
// reports progress, as the real tool may, to the streams that the application read before it went;
// the simulated tool then takes over the same process.
const QByteArray heldXcrun = R"(#!/bin/sh
if [ "$2" = boot ]; then
  echo $$ > "$HELD_BOOT_PID.part" && mv "$HELD_BOOT_PID.part" "$HELD_BOOT_PID"
  while [ ! -e "$HELD_BOOT_RELEASE" ]; do sleep 0.01; done
  echo "Booting $3"
  echo "Booting $3" >&2
fi
exec "$VELKARO_SIMULATED_TOOLS/xcrun" "$@"
)";

// The application side: a boot is pressed, and the window closes while the boot runs.
int quitDuringBoot(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString pidFile = qEnvironmentVariable("HELD_BOOT_PID");
    SimulatorListPageState page;
    page.bootSimulator(QString::fromLocal8Bit(argv[2]));
    return execUntilFileExists(pidFile);
}

#if defined(Q_OS_LINUX)
std::optional<pid_t> parentOf(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("PPid:"))
            return line.mid(5).trimmed().toInt();
    }
    return std::nullopt;
}
#endif

} // namespace

// Closing the window must not take back a boot that the user asked for.
class QuitDuringBootTest : public QObject {
    Q_OBJECT

private slots:
    void bootRunsToItsEndAfterTheApplicationHasGone()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("Linux only: the test takes in the orphaned boot (PR_SET_CHILD_SUBREAPER) and reads its "
              "parent from /proc, and macOS has neither.");
#else
        // The boot, orphaned when the application exits, comes to us rather than to whatever reaps
        // orphans on this machine: we see that it runs on, how it ends, and that it is reaped.
        QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        const auto noLongerReaper = qScopeGuard([] { ::prctl(PR_SET_CHILD_SUBREAPER, 0); });
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("bin")));
        QFile xcrun(folder.filePath(QStringLiteral("bin/xcrun")));
        QVERIFY(xcrun.open(QIODevice::WriteOnly));
        xcrun.write(heldXcrun);
        xcrun.close();
        QVERIFY(xcrun.setPermissions(xcrun.permissions() | QFile::ExeOwner));

        const QString pidFile = folder.filePath(QStringLiteral("pid"));
        const QString releaseFile = folder.filePath(QStringLiteral("release"));
        const QString log = folder.filePath(QStringLiteral("tools.log"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), folder.filePath(QStringLiteral("bin")) + u':' +
                                                       qEnvironmentVariable("VELKARO_SIMULATED_TOOLS") +
                                                       u':' + qEnvironmentVariable("PATH"));
        environment.insert(QStringLiteral("HELD_BOOT_PID"), pidFile);
        environment.insert(QStringLiteral("HELD_BOOT_RELEASE"), releaseFile);
        environment.insert(QStringLiteral("VELKARO_SIMULATED_LOG"), log);
        environment.insert(QStringLiteral("VELKARO_SIMULATED_STATE_DIR"),
                           folder.filePath(QStringLiteral("state")));

        pid_t boot = 0;
        const auto release = qScopeGuard([&] {
            // Best effort on the way out: a boot that is not released is killed just below.
            [[maybe_unused]] const bool released = QFile(releaseFile).open(QIODevice::WriteOnly);
            if (boot > 0 && ::waitpid(boot, nullptr, WNOHANG) == 0) {
                ::kill(boot, SIGKILL);
                ::waitpid(boot, nullptr, 0);
            }
        });

        QProcess application;
        application.setProcessEnvironment(environment);
        application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        application.start(QCoreApplication::applicationFilePath(),
                          {QString::fromLatin1(quitDuringBootArgument), shutDownDevice});
        QVERIFY2(application.waitForFinished(60000), "the application did not end after quitting");
        QCOMPARE(application.exitStatus(), QProcess::NormalExit);
        QCOMPARE(application.exitCode(), 0);
        QFile pid(pidFile);
        QVERIFY(pid.open(QIODevice::ReadOnly));
        boot = pid.readAll().trimmed().toInt();
        QVERIFY(boot > 0);

        // Still running, now a child of ours: the application neither killed nor kept it.
        QCOMPARE(parentOf(boot), std::optional<pid_t>(::getpid()));
        QCOMPARE(::waitpid(boot, nullptr, WNOHANG), 0);

        QVERIFY(QFile(releaseFile).open(QIODevice::WriteOnly));
        int status = 0;
        QCOMPARE(::waitpid(boot, &status, 0), boot);
        QVERIFY2(WIFEXITED(status),
                 qPrintable(QStringLiteral("the boot died of signal %1").arg(WTERMSIG(status))));
        QCOMPARE(WEXITSTATUS(status), 0);

        QFile tools(log);
        QVERIFY(tools.open(QIODevice::ReadOnly));
        const QByteArray bootLine =
            QJsonDocument(QJsonArray{"xcrun", "simctl", "boot", shutDownDevice, "--arch=x86_64"})
                .toJson(QJsonDocument::Compact);
        QVERIFY2(tools.readAll().split('\n').contains(bootLine), "the boot never reached the tool");

        // The tool did its work: its listing now shows the device booted.
        QProcess listing;
        listing.setProcessEnvironment(environment);
        listing.start(QStringLiteral("%1/xcrun").arg(qEnvironmentVariable("VELKARO_SIMULATED_TOOLS")),
                      {"simctl", "list", "devices", "available", "-j"});
        QVERIFY(listing.waitForFinished(60000));
        QString state;
        const QJsonObject runtimes =
            QJsonDocument::fromJson(listing.readAllStandardOutput())["devices"].toObject();
        for (const QJsonValue devices : runtimes) {
            for (const QJsonValue device : devices.toArray()) {
                if (device["udid"].toString() == shutDownDevice)
                    state = device["state"].toString();
            }
        }
        QCOMPARE(state, QStringLiteral("Booted"));
#endif
    }
};

VELKARO_TESTS_OR_CHILD_MAIN(QuitDuringBootTest, quitDuringBootArgument, quitDuringBoot)

#include "quit-during-boot-test.moc"
