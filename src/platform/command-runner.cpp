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
    throw CommandStartFailure(commandLine + QStringLiteral(", error: ") + error +
                                  QStringLiteral(", workingDirectory: ") + directory.path,
                              started.program);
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

// Writes the command to our output as "$ " and its display form, and gives that form, by which its
// failures name it.
QString echo(const CommandLine& command)
{
    QString commandLine = displayCommandLine(command);
    console::writeLines(console::Stream::Output, QStringLiteral("$ ") + commandLine);
    return commandLine;
}

void setUpProcess(QProcess& process, const CommandLine& started, const WorkingDirectory& directory,
                  const RunRules& rules)
{
    process.setProgram(started.program);
    process.setArguments(started.arguments);
    // Given explicitly so that a directory removed under us fails the start instead of going unnoticed.
    process.setWorkingDirectory(directory.path);
    // A child that reads its input gets an end of file instead of waiting for us forever.
    process.setStandardInputFile(QProcess::nullDevice());
    prepareChild(process, rules);
}

// A command's two streams, kept whole for its result and copied to our own streams as they arrive.
class CollectedOutput {
public:
    // Takes each chunk as the process writes it.
    void follow(QProcess& process)
    {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                         [this, &process] { readFrom(process, QProcess::StandardOutput); });
        QObject::connect(&process, &QProcess::readyReadStandardError, &process,
                         [this, &process] { readFrom(process, QProcess::StandardError); });
    }

    // Takes what an ended process wrote that has not arrived yet.
    void takeRest(QProcess& process)
    {
        readFrom(process, QProcess::StandardOutput);
        readFrom(process, QProcess::StandardError);
    }

    [[nodiscard]] QByteArray takeStandardOutput() { return std::exchange(m_standardOutput, {}); }
    [[nodiscard]] QByteArray takeStandardError() { return std::exchange(m_standardError, {}); }

private:
    void readFrom(QProcess& process, QProcess::ProcessChannel channel)
    {
        const bool isOutput = channel == QProcess::StandardOutput;
        const QByteArray chunk = isOutput ? process.readAllStandardOutput() : process.readAllStandardError();
        appendInPlace(isOutput ? m_standardOutput : m_standardError, chunk);
        console::copy(isOutput ? console::Stream::Output : console::Stream::Errors, chunk);
    }

    QByteArray m_standardOutput;
    QByteArray m_standardError;
};

// Once the application quits nothing resumes the coroutine that runs the process, so the process is
// never destroyed and its child runs on. That is what a command that must finish needs; any other one
// is ended here, since left alone it would run on as an orphan or end as a zombie that nobody reaps.
void endAtQuit(QProcess& process, const RunRules& rules)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || rules.atQuit != CommandRunner::AtQuit::EndCommand)
        return;
    const bool leadsGroup = rules.leadsGroup();
    QObject::connect(application, &QCoreApplication::aboutToQuit, &process, [&process, leadsGroup] {
        endCommand(process, leadsGroup);
        process.waitForFinished();
    });
}

// Ends the command once the time limit of its run is up, and remembers that it did.
class Deadline {
public:
    Deadline(QProcess& process, const RunRules& rules)
        : m_limit(rules.timeLimit)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &process,
                         [this, &process, leadsGroup = rules.leadsGroup()] {
                             m_passed = true;
                             endCommand(process, leadsGroup);
                         });
    }

    // Counts from now; without a limit, never ends the command.
    void start()
    {
        if (m_limit)
            m_timer.start(*m_limit);
    }

    [[nodiscard]] bool hasPassed() const { return m_passed; }

private:
    std::optional<std::chrono::milliseconds> m_limit;
    QTimer m_timer;
    bool m_passed = false;
};

[[noreturn]] void reportTimeout(const QString& commandLine, std::chrono::milliseconds limit,
                                const WorkingDirectory& directory)
{
    throw CommandTimeoutFailure(commandLine + QStringLiteral(", did not answer within ") +
                                    secondsText(limit) + QStringLiteral(", workingDirectory: ") +
                                    directory.path,
                                std::nullopt);
}

// The result of a command that has ended, its streams checked to be UTF-8; thrown inside a
// CommandFailure when the command ended with a non-zero exit code.
CommandResult resultOf(const QProcess& process, CollectedOutput& output, const QString& commandLine,
                       const WorkingDirectory& directory)
{
    CommandResult result;
    // QProcess gives the signal number as the exit code of a child that a signal ended.
    result.exitCode =
        process.exitStatus() == QProcess::CrashExit ? 128 + process.exitCode() : process.exitCode();
    result.standardOutputUtf8 =
        checkedCommandOutput(output.takeStandardOutput(), QStringLiteral("standard output"), commandLine);
    result.standardErrorUtf8 =
        checkedCommandOutput(output.takeStandardError(), QStringLiteral("standard error"), commandLine);
    if (result.exitCode != 0) {
        // Built first: the order in which arguments are evaluated is unspecified, and the result moves.
        const QString message = commandLine + QStringLiteral(", exitCode ") +
                                QString::number(result.exitCode) + QStringLiteral(", workingDirectory: ") +
                                directory.path;
        throw CommandFailure(message, std::move(result));
    }
    return result;
}

QCoro::Task<CommandResult> runOne(CommandLine command, RunRules rules)
{
    const QString commandLine = echo(command);
    const WorkingDirectory directory = WorkingDirectory::current();
    const CommandLine started{resolveProgram(command.program), command.arguments};

    // Made before the process, which may still hand over output while it is destroyed.
    CollectedOutput output;
    QProcess process;
    setUpProcess(process, started, directory, rules);
    output.follow(process);
    endAtQuit(process, rules);
    Deadline deadline(process, rules);

    QFuture<bool> ended = whenEnded(process);
    process.start();
    deadline.start();
    if (!co_await ended)
        reportStartFailure(started, commandLine, process.errorString(), directory);
    output.takeRest(process);
    if (deadline.hasPassed())
        reportTimeout(commandLine, *rules.timeLimit, directory);
    co_return resultOf(process, output, commandLine, directory);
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

// Both touch nothing of the runner, which may be gone before the run ends.
QCoro::Task<CommandResult> runInTurn(Turn turn, CommandLine command, RunRules rules)
{
    const auto endTurn = qScopeGuard([&turn] { turn.own.finish(); });
    co_await turn.previous;
    co_return co_await runOne(std::move(command), rules);
}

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

QCoro::Task<CommandResult> CommandRunner::run(CommandLine command)
{
    return runInTurn(takeTurn(m_previousRun), std::move(command), RunRules{m_atQuit, m_timeLimit});
}
