// SPDX-License-Identifier: MIT

#include "platform/command-failure.h"
#include "platform/command-runner.h"
#include "support/await-task.h"
#include "support/exec-until-file-exists.h"
#include "support/silenced-streams.h"
#include "support/tests-or-child-main.h"
#include "support/time-limits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#endif

namespace {

const char* const quitWhileRunningArgument = "--quit-while-running";

QString quoted(const QString& path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

CommandLine shell(const QString& code)
{
    return {QStringLiteral("sh"), {QStringLiteral("-c"), code}};
}

std::optional<CommandFailure> failureOf(QCoro::Task<CommandResult> run)
{
    try {
        awaitTask(std::move(run));
    } catch (const CommandFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

#if defined(Q_OS_LINUX)
// The process state letter from /proc ('Z' for a zombie), or nothing once the process is gone.
std::optional<char> processState(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    if (afterName < 0 || afterName + 2 >= line.size())
        return std::nullopt;
    return line.at(afterName + 2);
}
#endif

// The child side of the quit test: an application whose only command never ends quits as soon as
// that command runs, the way a window closed during a listing ends the application.
int quitWhileRunning(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString pidFile = QString::fromLocal8Bit(argv[2]);
    CommandRunner runner;
    // Dropped at once, as the page state drops the tasks that it starts.
    (void)runner.run(
        shell(QStringLiteral("echo $$ > %1.part && mv %1.part %1; exec sleep 100000").arg(quoted(pidFile))));
    return execUntilFileExists(pidFile);
}

} // namespace

// The runner against children that misbehave in the ways real programs do: streams closed early,
// floods of output, deaths by signal, quitting under a running command, no interest in input.
class CommandRunnerFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void childThatClosesItsStreamsEarlyIsWaitedForToItsEnd_data()
    {
        QTest::addColumn<QString>("shellCode");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("standardOutput");
        QTest::addColumn<QString>("standardError");
        // Each child goes on after the close, so an end of file taken for the end of the child would
        // lose what comes later: its other stream and its exit code.
        QTest::newRow("output closed")
            << QStringLiteral("echo out; exec >&-; sleep 0.3; echo late >&2; exit 5") << 5
            << QStringLiteral("out\n") << QStringLiteral("late\n");
        QTest::newRow("error closed") << QStringLiteral("echo err >&2; exec 2>&-; sleep 0.3; echo late") << 0
                                      << QStringLiteral("late\n") << QStringLiteral("err\n");
        QTest::newRow("both closed") << QStringLiteral(
                                            "echo out; echo err >&2; exec >&- 2>&-; sleep 0.3; exit 9")
                                     << 9 << QStringLiteral("out\n") << QStringLiteral("err\n");
        QTest::newRow("both closed before any output")
            << QStringLiteral("exec >&- 2>&-; sleep 0.3") << 0 << QString() << QString();
    }
    void childThatClosesItsStreamsEarlyIsWaitedForToItsEnd()
    {
        QFETCH(QString, shellCode);
        QFETCH(int, exitCode);
        QFETCH(QString, standardOutput);
        QFETCH(QString, standardError);
        const CommandResult expected{exitCode, standardOutput.toUtf8(), standardError.toUtf8()};
        const SilencedStreams silenced;
        CommandRunner runner;
        if (exitCode == 0) {
            QCOMPARE(awaitTask(runner.run(shell(shellCode))), expected);
        } else {
            const std::optional<CommandFailure> failure = failureOf(runner.run(shell(shellCode)));
            QVERIFY(failure.has_value());
            QCOMPARE(failure->result(), expected);
        }
    }

    void hundredMegabytesOfOutputArriveWhole()
    {
        constexpr qsizetype size = qsizetype{100} * 1024 * 1024;
        // Far more work than one operation of the app: its own limit, still short of the watchdog's.
        constexpr std::chrono::minutes limit{20};
        CommandResult result;
        {
            const SilencedStreams silenced;
            CommandRunner runner;
            result = awaitTask(
                runner.run(shell(QStringLiteral("head -c %1 /dev/zero | tr '\\0' x").arg(size))), limit);
        }
        const QString output = result.standardOutput();
        QCOMPARE(output.size(), size);
        QCOMPARE(output.count(QLatin1Char('x')), size);
    }

    void childKilledFromOutsideMidOutputFailsWithSignalExitCode_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGKILL") << SIGKILL;
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGSEGV") << SIGSEGV;
        QTest::newRow("SIGPIPE") << SIGPIPE;
    }
    void childKilledFromOutsideMidOutputFailsWithSignalExitCode()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir folder;
        const QString pidFile = folder.filePath(QStringLiteral("pid"));
        const SilencedStreams silenced;
        CommandRunner runner;
        // Still writing when the signal comes: the output so far must be kept and still be UTF-8.
        QCoro::Task<CommandResult> run = runner.run(
            shell(QStringLiteral("echo $$ > %1.part && mv %1.part %1; exec yes ünï").arg(quoted(pidFile))));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pidFile), operationTimeLimitMs);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const pid_t pid = file.readAll().trimmed().toInt();
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, signalNumber), 0);

        const std::optional<CommandFailure> failure = failureOf(std::move(run));
        QVERIFY(failure.has_value());
        QVERIFY(failure->result().has_value());
        QCOMPARE(failure->result()->exitCode, 128 + signalNumber);
        const QString output = failure->result()->standardOutput();
        QVERIFY(output.isEmpty() || output.startsWith(QStringLiteral("ünï\n")));
        QVERIFY(!output.contains(QChar::ReplacementCharacter));
    }

    void programThatExitsBeforeReadingAnythingEndsTheRunNormally_data()
    {
        QTest::addColumn<CommandLine>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("standardOutput");
        QTest::newRow("exits at once") << CommandLine{QStringLiteral("true"), {}} << 0 << QString();
        QTest::newRow("exits at once with output and a code")
            << shell(QStringLiteral("printf 'said '; exit 3")) << 3 << QStringLiteral("said ");
        // Reads its input to the end: the runner gives an end of file, never a wait for input.
        QTest::newRow("reads its input")
            << shell(QStringLiteral("cat; echo read")) << 0 << QStringLiteral("read\n");
        QTest::newRow("input closed at once")
            << shell(QStringLiteral("exec <&-; echo closed")) << 0 << QStringLiteral("closed\n");
    }
    void programThatExitsBeforeReadingAnythingEndsTheRunNormally()
    {
        QFETCH(CommandLine, command);
        QFETCH(int, exitCode);
        QFETCH(QString, standardOutput);
        const SilencedStreams silenced;
        // Several in a row on one runner: a broken pipe or a stale turn would show in a later run.
        CommandRunner runner;
        for (int round = 0; round < 3; ++round) {
            if (exitCode == 0) {
                const CommandResult result = awaitTask(runner.run(command));
                QCOMPARE(result.standardOutput(), standardOutput);
            } else {
                const std::optional<CommandFailure> failure = failureOf(runner.run(command));
                QVERIFY(failure.has_value());
                QCOMPARE(failure->result()->exitCode, exitCode);
                QCOMPARE(failure->result()->standardOutput(), standardOutput);
            }
        }
    }

    void applicationQuittingUnderARunningCommandEndsPromptlyAndLeavesNoProcess()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("Linux only: the test takes in the application's orphans (PR_SET_CHILD_SUBREAPER) and "
              "reads their state from /proc, and macOS has neither.");
#else
        // Orphans of the application come to us, so that a command it left running or unreaped is
        // seen here rather than by whatever reaps orphans on this machine.
        QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        const auto noLongerReaper = qScopeGuard([] { ::prctl(PR_SET_CHILD_SUBREAPER, 0); });
        QTemporaryDir folder;
        const QString pidFile = folder.filePath(QStringLiteral("pid"));

        QProcess application;
        application.setProcessChannelMode(QProcess::ForwardedChannels);
        application.start(QCoreApplication::applicationFilePath(),
                          {QString::fromLatin1(quitWhileRunningArgument), pidFile});
        const bool ended = application.waitForFinished(operationTimeLimitMs);
        QFile file(pidFile);
        const pid_t command = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
        // '-' once the command is gone.
        const char state = command > 0 ? processState(command).value_or('-') : '-';
        if (state != '-') {
            ::kill(command, SIGKILL);
            ::waitpid(command, nullptr, 0);
        }
        if (!ended)
            application.kill();
        QVERIFY2(ended, "the application did not end after quitting");
        QCOMPARE(application.exitStatus(), QProcess::NormalExit);
        QCOMPARE(application.exitCode(), 0);
        QVERIFY(command > 0);
        QVERIFY2(state == '-',
                 state == 'Z' ? "the command was left unreaped" : "the command was left running");
#endif
    }
};

VELKARO_TESTS_OR_CHILD_MAIN(CommandRunnerFaultsTest, quitWhileRunningArgument, quitWhileRunning)

#include "command-runner-faults-test.moc"
