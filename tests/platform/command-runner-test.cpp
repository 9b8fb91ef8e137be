// SPDX-License-Identifier: MIT

#include "platform/command-failure.h"
#include "platform/command-runner.h"
#include "platform/working-directory.h"
#include "support/await-task.h"
#include "support/captured-stream.h"
#include "support/time-limits.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include <fcntl.h>
#include <signal.h> // NOLINT(modernize-deprecated-headers): kill() is POSIX, not C++
#include <unistd.h>

namespace {

template <typename T> std::optional<CommandFailure> commandFailureOf(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const CommandFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

// Changes our current directory and goes back to where we were, even into a directory that has no
// path any more.
class CurrentDirectoryChange {
public:
    explicit CurrentDirectoryChange(const QString& path)
        : m_previous(::open(".", O_RDONLY))
    {
        if (m_previous < 0 || ::chdir(QFile::encodeName(path).constData()) != 0)
            qFatal("cannot change into %s", qPrintable(path));
    }
    ~CurrentDirectoryChange()
    {
        if (::fchdir(m_previous) != 0)
            qFatal("cannot return to the previous directory");
        ::close(m_previous);
    }
    CurrentDirectoryChange(const CurrentDirectoryChange&) = delete;
    CurrentDirectoryChange& operator=(const CurrentDirectoryChange&) = delete;

private:
    int m_previous;
};

QString quoted(const QString& path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

// A shell loop that waits until the file exists, giving up after about a minute so that a broken
// runner fails the test instead of hanging it.
QString waitUntilExists(const QString& path)
{
    return QStringLiteral(
               "i=0; while [ ! -e %1 ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done; [ -e %1 ]")
        .arg(quoted(path));
}

void writeFile(const QString& path, const QByteArray& contents, QFile::Permissions permissions)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

constexpr QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions executable = readWrite | QFile::ExeOwner;

} // namespace

class CommandRunnerTest : public QObject {
    Q_OBJECT
private slots:
    void echoesEachLineAndCopiesOutputAndYieldsResultsInOrder()
    {
        CapturedStream out(STDOUT_FILENO);
        CapturedStream err(STDERR_FILENO);
        CommandRunner runner;
        const QList<CommandResult> results =
            awaitTask(runner.run(QStringLiteral("sh -c 'echo one'\nsh -c 'printf \"two\\n\" >&2'")));

        const QList<CommandResult> expected{{0, "one\n", {}}, {0, {}, "two\n"}};
        QCOMPARE(results, expected);
        QCOMPARE(out.text(), QStringLiteral("$ sh -c \"echo one\"\none\n$ sh -c 'printf \"two\\n\" >&2'\n"));
        QCOMPARE(err.text(), QStringLiteral("two\n"));
    }

    void nonZeroExitFailsWithResult_data()
    {
        QTest::addColumn<QString>("shellCode");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("success") << QStringLiteral("echo out; echo err >&2") << 0;
        QTest::newRow("exit 3") << QStringLiteral("echo out; echo err >&2; exit 3") << 3;
        QTest::newRow("exit 255") << QStringLiteral("echo out; echo err >&2; exit 255") << 255;
        // 128 + the signal number, as shells report a child that a signal ended.
        QTest::newRow("terminated") << QStringLiteral("echo out; echo err >&2; kill -TERM $$") << 128 + 15;
        QTest::newRow("killed") << QStringLiteral("echo out; echo err >&2; kill -KILL $$") << 128 + 9;
    }
    void nonZeroExitFailsWithResult()
    {
        QFETCH(QString, shellCode);
        QFETCH(int, exitCode);
        CapturedStream out(STDOUT_FILENO);
        CapturedStream err(STDERR_FILENO);
        const CommandLine command{QStringLiteral("sh"), {QStringLiteral("-c"), shellCode}};
        const CommandResult expected{exitCode, "out\n", "err\n"};

        CommandRunner runner;
        if (exitCode == 0) {
            QCOMPARE(awaitTask(runner.run(command)), expected);
            return;
        }
        const std::optional<CommandFailure> failure = commandFailureOf(runner.run(command));
        QVERIFY(failure.has_value());
        QCOMPARE(failure->result(), expected);
        const QString message =
            displayCommandLine(command) +
            QStringLiteral(", exitCode %1, workingDirectory: %2").arg(exitCode).arg(QDir::currentPath());
        QCOMPARE(failure->message(), message);
        QCOMPARE(failure->textForm(), QStringLiteral("CommandFailure(") + message + QLatin1Char(')'));
    }

    void linesAfterAFailureDoNotRun()
    {
        QTemporaryDir directory;
        const QString marker = directory.filePath(QStringLiteral("marker"));
        CapturedStream out(STDOUT_FILENO);
        CommandRunner runner;
        const auto failure =
            commandFailureOf(runner.run(QStringLiteral("sh -c 'exit 4'\ntouch ") + quoted(marker)));
        QVERIFY(failure.has_value());
        QCOMPARE(failure->result()->exitCode, 4);
        QVERIFY(!QFile::exists(marker));
        QCOMPARE(out.text(), QStringLiteral("$ sh -c \"exit 4\"\n"));
    }

    void unmatchedQuoteFailsBeforeAnythingStarts()
    {
        QTemporaryDir directory;
        const QString marker = directory.filePath(QStringLiteral("marker"));
        CapturedStream out(STDOUT_FILENO);
        CommandRunner runner;
        const auto failure =
            commandFailureOf(runner.run(QStringLiteral("touch %1\necho 'abc").arg(quoted(marker))));
        QVERIFY(failure.has_value());
        QCOMPARE(failure->message(), QStringLiteral("echo 'abc, error: unmatched single quote"));
        QVERIFY(!failure->result().has_value());
        QVERIFY(!QFile::exists(marker));
        QCOMPARE(out.bytes(), QByteArray());
    }

    void argumentVectorReachesTheProgramWhole_data()
    {
        QTest::addColumn<QString>("argument");
        for (const char* argument : {"", "two words", "it's", R"("quoted")", "$HOME", "; touch pwned", "-n",
                                     R"(back\slash)", "line\nbreak", "*"})
            QTest::newRow(argument) << QString::fromUtf8(argument);
    }
    void argumentVectorReachesTheProgramWhole()
    {
        QFETCH(QString, argument);
        CapturedStream out(STDOUT_FILENO);
        const CommandLine command{QStringLiteral("sh"),
                                  {QStringLiteral("-c"), QStringLiteral(R"(printf '%s|' "$#" "$1")"),
                                   QStringLiteral("sh"), argument}};
        CommandRunner runner;
        const CommandResult result = awaitTask(runner.run(command));
        QCOMPARE(result.standardOutput(), QStringLiteral("1|") + argument + QLatin1Char('|'));
        QVERIFY(
            out.text().startsWith(QStringLiteral("$ ") + displayCommandLine(command) + QLatin1Char('\n')));
    }

    void programIsTheFirstExecutableFileOnPath_data()
    {
        QTest::addColumn<QString>("blocker"); // what the first PATH directory holds under the name
        QTest::newRow("nothing") << QString();
        QTest::newRow("file without execute bit") << QStringLiteral("file");
        QTest::newRow("directory") << QStringLiteral("directory");
    }
    void programIsTheFirstExecutableFileOnPath()
    {
        QFETCH(QString, blocker);
        QTemporaryDir directory;
        const QDir root(directory.path());
        QVERIFY(root.mkpath(QStringLiteral("first")) && root.mkpath(QStringLiteral("second")));
        if (blocker == QLatin1String("file"))
            writeFile(root.filePath(QStringLiteral("first/velkaro-tool")), "#!/bin/sh\necho first\n",
                      readWrite);
        else if (blocker == QLatin1String("directory"))
            QVERIFY(root.mkpath(QStringLiteral("first/velkaro-tool")));
        writeFile(root.filePath(QStringLiteral("second/velkaro-tool")), "#!/bin/sh\necho second\n",
                  executable);

        const QByteArray path = qgetenv("PATH");
        const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
        qputenv("PATH", QFile::encodeName(root.filePath(QStringLiteral("first")) + QLatin1Char(':') +
                                          root.filePath(QStringLiteral("second")) + QLatin1Char(':')) +
                            path);

        CapturedStream out(STDOUT_FILENO);
        CommandRunner runner;
        const QList<CommandResult> results = awaitTask(runner.run(QStringLiteral("velkaro-tool")));
        QCOMPARE(results.first().standardOutput(), QStringLiteral("second\n"));
        QCOMPARE(out.text(), QStringLiteral("$ velkaro-tool\nsecond\n"));
    }

    void startFailureWritesConsoleLinesAndFailsWithoutResult_data()
    {
        QTest::addColumn<QString>("program"); // as written; "$dir/" stands for a temporary directory
        QTest::addColumn<bool>("onPath");     // a file without execute bit is put on PATH under that name
        QTest::addColumn<int>("error");
        QTest::newRow("name found nowhere") << QStringLiteral("velkaro-no-such-tool") << false << ENOENT;
        QTest::newRow("name only without execute bit") << QStringLiteral("velkaro-tool") << true << ENOENT;
        QTest::newRow("path without execute bit") << QStringLiteral("$dir/velkaro-tool") << false << EACCES;
        QTest::newRow("path to nothing") << QStringLiteral("$dir/nothing") << false << ENOENT;
    }
    void startFailureWritesConsoleLinesAndFailsWithoutResult()
    {
        QFETCH(QString, program);
        QFETCH(bool, onPath);
        QFETCH(int, error);
        QTemporaryDir directory;
        writeFile(directory.filePath(QStringLiteral("velkaro-tool")), "#!/bin/sh\necho ran\n", readWrite);
        program.replace(QStringLiteral("$dir"), directory.path());
        const QByteArray path = qgetenv("PATH");
        const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
        if (onPath)
            qputenv("PATH", QFile::encodeName(directory.path()) + ':' + path);

        const CommandLine command{program, {QStringLiteral("--flag"), QStringLiteral("two words")}};
        std::optional<CommandFailure> failure;
        QString echoed;
        QString console;
        {
            CapturedStream out(STDOUT_FILENO);
            CapturedStream err(STDERR_FILENO);
            failure = commandFailureOf(CommandRunner().run(displayCommandLine(command)));
            echoed = out.text();
            console = err.text();
        }

        QVERIFY(failure.has_value());
        QVERIFY(!failure->result().has_value());
        const QString startError = console.section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(startError.contains(QString::fromLocal8Bit(std::strerror(error))), qPrintable(startError));
        const QString commandLine = program + QStringLiteral(R"( --flag "two words")");
        const QString cwd = QDir::currentPath();
        QCOMPARE(console,
                 startError + QStringLiteral("\n$ ") + commandLine + QStringLiteral("\nworkingDirectory: ") +
                     cwd + QStringLiteral("\n\n  Check that ") + program +
                     QStringLiteral(" exists\n    command: ") + commandLine + QStringLiteral("\n\n"));
        QCOMPARE(failure->message(), commandLine + QStringLiteral(", error: ") + startError +
                                         QStringLiteral(", workingDirectory: ") + cwd);
        QCOMPARE(echoed, QStringLiteral("$ ") + commandLine + QLatin1Char('\n'));
    }

    // Each place that names a removed directory, with those before it out of the way.
    void missingWorkingDirectoryIsNamedInTheStartFailure_data()
    {
        QTest::addColumn<bool>("systemRecord");
        QTest::addColumn<bool>("seenBefore");
        QTest::addColumn<bool>("inShellRecord");
        QTest::newRow("the system's record") << true << false << false;
        QTest::newRow("where an earlier command ran") << false << true << false;
        QTest::newRow("the shell's PWD") << false << false << true;
    }
    void missingWorkingDirectoryIsNamedInTheStartFailure()
    {
        QFETCH(bool, systemRecord);
        QFETCH(bool, seenBefore);
        QFETCH(bool, inShellRecord);
#ifdef Q_OS_DARWIN
        if (systemRecord)
            QSKIP("macOS's F_GETPATH has no path for every removed directory; the other rows name it");
#endif
        QTemporaryDir directory;
        const QString gonePath = directory.filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(gonePath));
        const QString gone = QDir(gonePath).canonicalPath();
        WorkingDirectory::setSystemRecordUsedForTests(systemRecord);
        const QByteArray shellRecord = qgetenv("PWD");
        qputenv("PWD", inShellRecord ? gone.toUtf8() : QByteArray("/nowhere"));
        const auto restore = qScopeGuard([&] {
            WorkingDirectory::setSystemRecordUsedForTests(true);
            qputenv("PWD", shellRecord);
        });

        std::optional<CommandFailure> failure;
        QString console;
        {
            CurrentDirectoryChange change(gone);
            if (seenBefore) {
                CapturedStream out(STDOUT_FILENO);
                awaitTask(CommandRunner().run(QStringLiteral("/bin/sh -c true")));
            }
            QVERIFY(QDir().rmdir(gone));
            CapturedStream out(STDOUT_FILENO);
            CapturedStream err(STDERR_FILENO);
            failure = commandFailureOf(CommandRunner().run(QStringLiteral("/bin/sh -c 'echo ran'")));
            console = err.text();
        }

        QVERIFY(failure.has_value());
        QVERIFY(!failure->result().has_value());
        const QString startError = console.section(QLatin1Char('\n'), 0, 0);
        QVERIFY(!startError.isEmpty());
        QCOMPARE(console, startError + QStringLiteral("\n$ /bin/sh -c \"echo ran\"\nworkingDirectory: ") +
                              gone +
                              QStringLiteral("\n\n  Check that /bin/sh exists\nMissing working directory ") +
                              gone + QStringLiteral("\n\n"));
        QCOMPARE(failure->message(), QStringLiteral(R"(/bin/sh -c "echo ran", error: )") + startError +
                                         QStringLiteral(", workingDirectory: ") + gone);
    }

    void childRunsInOurDirectoryWithOurEnvironment()
    {
        QTemporaryDir directory;
        const QString here = QDir(directory.path()).canonicalPath();
        CurrentDirectoryChange change(here);
        qputenv("VELKARO_PROBE", "probe value");
        const auto restore = qScopeGuard([] { qunsetenv("VELKARO_PROBE"); });
        CapturedStream out(STDOUT_FILENO);
        CommandRunner runner;
        const QList<CommandResult> results =
            awaitTask(runner.run(QStringLiteral(R"(sh -c 'pwd -P; printf %s "$VELKARO_PROBE"')")));
        QCOMPARE(results.first().standardOutput(), here + QStringLiteral("\nprobe value"));
    }

    void invalidUtf8FailsNamingStreamAndOffset_data()
    {
        QTest::addColumn<QString>("shellCode");
        QTest::addColumn<QString>("problem");
        QTest::newRow("standard output")
            << QStringLiteral(R"(printf 'ok\377')")
            << QStringLiteral("standard output of %1 is not valid UTF-8 at byte offset 2");
        QTest::newRow("standard error")
            << QStringLiteral(R"(printf 'abc\300\200' >&2)")
            << QStringLiteral("standard error of %1 is not valid UTF-8 at byte offset 3");
    }
    void invalidUtf8FailsNamingStreamAndOffset()
    {
        QFETCH(QString, shellCode);
        QFETCH(QString, problem);
        const CommandLine command{QStringLiteral("sh"), {QStringLiteral("-c"), shellCode}};
        CapturedStream out(STDOUT_FILENO);
        CapturedStream err(STDERR_FILENO);
        CommandRunner runner;
        try {
            awaitTask(runner.run(command));
            QFAIL("the output was decoded");
        } catch (const DecodingFailure& failure) {
            QCOMPARE(failure.message(), problem.arg(displayCommandLine(command)));
        }
    }

    void largeOutputOnBothStreamsIsCollectedAndCopiedWhole()
    {
        constexpr int size = 20'000'000;
        CapturedStream out(STDOUT_FILENO);
        CapturedStream err(STDERR_FILENO);
        const QString script =
            QStringLiteral(
                R"(sh -c "head -c %1 /dev/zero | tr '\\0' a & head -c %1 /dev/zero | tr '\\0' b >&2; wait")")
                .arg(size);
        CommandRunner runner;
        const QList<CommandResult> results = awaitTask(runner.run(script));
        QCOMPARE(results.size(), 1);
        QVERIFY(results.first().standardOutput() == QString(size, QLatin1Char('a')));
        QVERIFY(results.first().standardError() == QString(size, QLatin1Char('b')));
        QCOMPARE(err.bytes().size(), size);
        QVERIFY(out.bytes().endsWith(QByteArray(size, 'a')));
    }

    void outputReachesUsWhileTheChildStillRuns()
    {
        QTemporaryDir directory;
        const QString go = directory.filePath(QStringLiteral("go"));
        CapturedStream out(STDOUT_FILENO);
        CapturedStream err(STDERR_FILENO);
        CommandRunner runner;
        // The child cannot end before the test lets it, so a line seen now was copied live.
        QCoro::Task<CommandResult> run = runner.run(CommandLine{
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("echo early; echo warning >&2; %1; echo late").arg(waitUntilExists(go))}});
        QTRY_VERIFY_WITH_TIMEOUT(out.text().endsWith(QStringLiteral("early\n")), operationTimeLimitMs);
        QTRY_COMPARE_WITH_TIMEOUT(err.text(), QStringLiteral("warning\n"), operationTimeLimitMs);
        QVERIFY(!run.isReady());

        QVERIFY(QFile(go).open(QIODevice::WriteOnly));
        const CommandResult result = awaitTask(std::move(run));
        QCOMPARE(result.standardOutput(), QStringLiteral("early\nlate\n"));
        QVERIFY(out.text().endsWith(QStringLiteral("early\nlate\n")));
    }

    // A command past the time limit is ended with everything it started, and reaped; the run fails
    // saying so, and what it printed on the way still reaches the console.
    void commandPastTheTimeLimitEndsWithWhatItStarted()
    {
        QTemporaryDir directory;
        const QString started = directory.filePath(QStringLiteral("started"));
        const QString release = directory.filePath(QStringLiteral("release"));
        const QString late = directory.filePath(QStringLiteral("late"));
        CapturedStream out(STDOUT_FILENO);
        CommandRunner runner;
        runner.setTimeLimit(std::chrono::seconds(3));
        // The shell waits for a child of its own, which would leave a mark once released.
        const CommandLine command{
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("echo waiting; echo $$ > %1; (%2; touch %3) & wait")
                                       .arg(quoted(started), waitUntilExists(release), quoted(late))}};
        std::optional<CommandTimeoutFailure> failure;
        try {
            awaitTask(runner.run(command));
        } catch (const CommandTimeoutFailure& timeout) {
            failure = timeout;
        }

        QVERIFY(failure.has_value());
        QVERIFY(!failure->result().has_value());
        QCOMPARE(failure->message(), displayCommandLine(command) +
                                         QStringLiteral(", did not answer within 3 s, workingDirectory: ") +
                                         QDir::currentPath());
        QVERIFY(out.text().endsWith(QStringLiteral("waiting\n")));
        QFile shell(started);
        QVERIFY(shell.open(QIODevice::ReadOnly));
        const pid_t shellProcess = shell.readAll().trimmed().toInt();
        QVERIFY(shellProcess > 0);
        QVERIFY(::kill(shellProcess, 0) != 0 && errno == ESRCH); // ended and reaped
        QVERIFY(QFile(release).open(QIODevice::WriteOnly));
        QTest::qWait(1000);
        QVERIFY2(!QFile::exists(late), "the command's own child outlived it");
    }

    void twoRunnersRunSideBySide()
    {
        QTemporaryDir directory;
        const QString second = directory.filePath(QStringLiteral("second"));
        CapturedStream out(STDOUT_FILENO);
        CommandRunner first;
        CommandRunner other;
        // The first command can only succeed if the other runner's command runs while it waits.
        auto waiting =
            first.run(CommandLine{QStringLiteral("sh"), {QStringLiteral("-c"), waitUntilExists(second)}});
        auto creating = other.run(CommandLine{QStringLiteral("touch"), {second}});
        QCOMPARE(awaitTask(std::move(creating)).exitCode, 0);
        QCOMPARE(awaitTask(std::move(waiting)).exitCode, 0);
    }

    void runsOfOneRunnerTakeTurns()
    {
        QTemporaryDir directory;
        const QString started = directory.filePath(QStringLiteral("started"));
        const QString go = directory.filePath(QStringLiteral("go"));
        const QString ended = directory.filePath(QStringLiteral("ended"));
        CapturedStream out(STDOUT_FILENO);
        auto runner = std::make_unique<CommandRunner>();
        auto firstRun = runner->run(CommandLine{
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("touch %1; %2; touch %3")
                                       .arg(quoted(started), waitUntilExists(go), quoted(ended))}});
        auto failingRun = runner->run(QStringLiteral("sh -c 'test -e %1 && exit 7'").arg(ended));
        auto lastRun = runner->run(CommandLine{QStringLiteral("test"), {QStringLiteral("-e"), ended}});
        // A run in progress does not need its runner.
        runner.reset();

        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), operationTimeLimitMs);
        QVERIFY(!failingRun.isReady());
        QCOMPARE(out.text().count(QStringLiteral("$ ")), 1);
        QVERIFY(QFile(go).open(QIODevice::WriteOnly));

        QCOMPARE(awaitTask(std::move(firstRun)).exitCode, 0);
        const auto failure = commandFailureOf(std::move(failingRun));
        QVERIFY(failure.has_value());
        QCOMPARE(failure->result()->exitCode, 7);
        // A failed run still hands the turn on.
        QCOMPARE(awaitTask(std::move(lastRun)).exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(CommandRunnerTest)
#include "command-runner-test.moc"
