// SPDX-License-Identifier: MIT

#include "platform/command-runner.h"

#include "platform/command-failure.h"
#include "platform/command-output.h"
#include "platform/console.h"
#include "platform/working-directory.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPromise>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <utility>

#include <unistd.h>

namespace {

struct RunRules {
    CommandRunner::AtQuit atQuit;
    std::optional<std::chrono::milliseconds> timeLimit;

    // A command that may have to be ended leads a process group of its own, so that ending it ends
    // what it started as well: xcrun can run the tool it finds as a child of its own.
    [[nodiscard]] bool leadsGroup() const { return timeLimit.has_value(); }
};

// Looked up by us rather than by QProcess, because a file of that name without any execute bit must
// be passed over in favour of a later directory.
QString resolveProgram(const QString& name)
{
    if (name.contains(u'/') || !qEnvironmentVariableIsSet("PATH"))
        return name;
    const QStringList directories = qEnvironmentVariable("PATH").split(u':');
    for (const QString& directory : directories) {
        // An empty entry stands for the current directory, as in a shell's lookup.
        const QFileInfo candidate(QDir(directory.isEmpty() ? QStringLiteral(".") : directory), name);
        if (candidate.isFile() &&
            (candidate.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)))
            return candidate.filePath();
    }
    return name;
}

// Settles with true when the process has finished and with false at once when it cannot be started;
// awaiting QProcess's own started signal would wait out its whole timeout in the second case.
QFuture<bool> whenEnded(QProcess& process)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    const auto settle = [promise](bool started) {
        if (promise->future().isFinished())
            return;
        promise->addResult(started);
        promise->finish();
    };
    QObject::connect(&process, &QProcess::finished, &process, [settle] { settle(true); });
    QObject::connect(&process, &QProcess::errorOccurred, &process, [settle](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            settle(false);
    });
    return promise->future();
}

[[noreturn]] void reportStartFailure(const CommandLine& started, const QString& commandLine,
                                     const QString& error, const WorkingDirectory& directory)
{
    const QString lastLine = directory.exists ? QStringLiteral("    command: ") + commandLine
                                              : QStringLiteral("Missing working directory ") + directory.path;
    const QString lines = error + u'\n' + QStringLiteral("$ ") + displayCommandLine(started) + u'\n' +
                          QStringLiteral("workingDirectory: ") + directory.path + QStringLiteral("\n\n") +
                          QStringLiteral("  Check that ") + started.program + QStringLiteral(" exists\n") +
                          lastLine + QStringLiteral("\n\n");
    console::copy(console::Stream::Errors, lines.toUtf8());
    throw CommandFailure(commandLine + QStringLiteral(", error: ") + error +
                             QStringLiteral(", workingDirectory: ") + directory.path,
                         std::nullopt);
}

// QByteArray's own append allocates a new block and copies into it whenever it grows, so a listing
// of megabytes was held twice for a moment. Growing the capacity first (doubling, as append would)
// lets the allocator extend the block where it stands.
void appendInPlace(QByteArray& bytes, const QByteArray& chunk)
{
    const qsizetype needed = bytes.size() + chunk.size();
    if (needed > bytes.capacity())
        bytes.reserve(std::max(needed, 2 * bytes.capacity()));
    bytes.append(chunk);
}

// Made in the child between its fork and its exec, so only async-signal-safe calls.
std::function<void()> childSetup(const RunRules& rules)
{
    const bool leadsGroup = rules.leadsGroup();
#if QT_VERSION < QT_VERSION_CHECK(6, 6, 0)
    const bool ignoresBrokenPipes = rules.atQuit == CommandRunner::AtQuit::LetCommandFinish;
    return [leadsGroup, ignoresBrokenPipes] {
        if (leadsGroup)
            ::setpgid(0, 0);
        if (ignoresBrokenPipes)
            ::signal(SIGPIPE, SIG_IGN);
    };
#else
    return [leadsGroup] {
        if (leadsGroup)
            ::setpgid(0, 0);
    };
#endif
}

// A command that outlives us still writes to the pipes that we read, and once we are gone a write
// would kill it with SIGPIPE partway through its work. With the signal ignored, which lasts across
// the exec, the write fails instead and the command carries on. From Qt 6.6 on, Qt sets SIGPIPE back
// to its default in the child after our own setup unless asked to ignore it.
void prepareChild(QProcess& process, const RunRules& rules)
{
    process.setChildProcessModifier(childSetup(rules));
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (rules.atQuit == CommandRunner::AtQuit::LetCommandFinish)
        process.setUnixProcessParameters(QProcess::UnixProcessFlag::IgnoreSigPipe);
#endif
}

void endCommand(QProcess& process, bool leadsGroup)
{
    const qint64 child = process.processId();
    if (leadsGroup && child > 0)
        ::kill(-static_cast<pid_t>(child), SIGKILL);
    process.kill();
}

QString secondsText(std::chrono::milliseconds duration)
{
    return QString::number(static_cast<double>(duration.count()) / 1000.0) + QStringLiteral(" s");
}

QCoro::Task<CommandResult> runOne(CommandLine command, RunRules rules)
{
    const QString commandLine = displayCommandLine(command);
    console::writeLines(console::Stream::Output, QStringLiteral("$ ") + commandLine);

    const WorkingDirectory directory = WorkingDirectory::current();
    const CommandLine started{resolveProgram(command.program), command.arguments};

    QByteArray standardOutput;
    QByteArray standardError;
    QProcess process;
    process.setProgram(started.program);
    process.setArguments(started.arguments);
    // Given explicitly so that a directory removed under us fails the start instead of going unnoticed.
    process.setWorkingDirectory(directory.path);
    // A child that reads its input gets an end of file instead of waiting for us forever.
    process.setStandardInputFile(QProcess::nullDevice());
    prepareChild(process, rules);
    const bool leadsGroup = rules.leadsGroup();
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&] {
        const QByteArray chunk = process.readAllStandardOutput();
        appendInPlace(standardOutput, chunk);
        console::copy(console::Stream::Output, chunk);
    });
    QObject::connect(&process, &QProcess::readyReadStandardError, &process, [&] {
        const QByteArray chunk = process.readAllStandardError();
        appendInPlace(standardError, chunk);
        console::copy(console::Stream::Errors, chunk);
    });

    // Once the application quits nothing resumes this coroutine, so the process is never destroyed
    // and its child runs on. That is what a command that must finish needs; any other one is ended
    // here, since left alone it would run on as an orphan or end as a zombie that nobody reaps.
    QCoreApplication* application = QCoreApplication::instance();
    if (application && rules.atQuit == CommandRunner::AtQuit::EndCommand) {
        QObject::connect(application, &QCoreApplication::aboutToQuit, &process, [&process, leadsGroup] {
            endCommand(process, leadsGroup);
            process.waitForFinished();
        });
    }

    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &process, [&process, &timedOut, leadsGroup] {
        timedOut = true;
        endCommand(process, leadsGroup);
    });

    QFuture<bool> ended = whenEnded(process);
    process.start();
    if (rules.timeLimit)
        deadline.start(*rules.timeLimit);
    if (!co_await ended)
        reportStartFailure(started, commandLine, process.errorString(), directory);

    for (const auto channel : {QProcess::StandardOutput, QProcess::StandardError}) {
        process.setReadChannel(channel);
        const QByteArray rest = process.readAll();
        appendInPlace(channel == QProcess::StandardOutput ? standardOutput : standardError, rest);
        console::copy(channel == QProcess::StandardOutput ? console::Stream::Output : console::Stream::Errors,
                      rest);
    }
    if (timedOut) {
        throw CommandTimeoutFailure(commandLine + QStringLiteral(", did not answer within ") +
                                        secondsText(*rules.timeLimit) +
                                        QStringLiteral(", workingDirectory: ") + directory.path,
                                    std::nullopt);
    }

    CommandResult result;
    // QProcess gives the signal number as the exit code of a child that a signal ended.
    result.exitCode =
        process.exitStatus() == QProcess::CrashExit ? 128 + process.exitCode() : process.exitCode();
    result.standardOutputUtf8 =
        checkedCommandOutput(std::move(standardOutput), QStringLiteral("standard output"), commandLine);
    result.standardErrorUtf8 =
        checkedCommandOutput(std::move(standardError), QStringLiteral("standard error"), commandLine);
    if (result.exitCode != 0) {
        // Built first: the order in which arguments are evaluated is unspecified, and the result moves.
        const QString message = commandLine + QStringLiteral(", exitCode ") +
                                QString::number(result.exitCode) + QStringLiteral(", workingDirectory: ") +
                                directory.path;
        throw CommandFailure(message, std::move(result));
    }
    co_return result;
}

struct Turn {
    QFuture<void> previous;
    QPromise<void> own;
};

Turn takeTurn(QFuture<void>& latest)
{
    QPromise<void> own;
    own.start();
    QFuture<void> previous = std::exchange(latest, own.future());
    return Turn{std::move(previous), std::move(own)};
}

// Touches nothing of the runner, which may be gone before the run ends.
QCoro::Task<QList<CommandResult>> runInTurn(Turn turn, QList<CommandLine> commands, RunRules rules)
{
    const auto endTurn = qScopeGuard([&turn] { turn.own.finish(); });
    co_await turn.previous;
    QList<CommandResult> results;
    for (CommandLine& command : commands)
        results.append(co_await runOne(std::move(command), rules));
    co_return results;
}

} // namespace

CommandRunner::CommandRunner(AtQuit atQuit, QObject* parent)
    : QObject(parent)
    , m_atQuit(atQuit)
{
}

QCoro::Task<QList<CommandResult>> CommandRunner::run(QString script)
{
    QList<CommandLine> commands = splitScript(script);
    co_return co_await runInTurn(takeTurn(m_previousRun), std::move(commands),
                                 RunRules{m_atQuit, m_timeLimit});
}

QCoro::Task<QList<CommandResult>> CommandRunner::run(CommandLine command)
{
    QList<CommandLine> commands{std::move(command)};
    co_return co_await runInTurn(takeTurn(m_previousRun), std::move(commands),
                                 RunRules{m_atQuit, m_timeLimit});
}
