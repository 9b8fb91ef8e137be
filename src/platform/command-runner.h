// SPDX-License-Identifier: MIT

#pragma once

#include "platform/command-line.h"
#include "platform/command-result.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

// Runs commands as child processes, with no shell between, in the application's current directory and
// with its environment. Each command is echoed to our standard output as "$ " and its display form,
// and its output is copied to our own streams as it arrives.
//
// Runs of one runner never overlap: a run waits until the runner's previous run has ended. Runs of
// different runners are independent. A run in progress does not need its runner any more, so the
// runner may be dropped before the run ends.
class CommandRunner : public QObject {
    Q_OBJECT
public:
    // What becomes of a command that is still running when the application quits.
    enum class AtQuit {
        // Killed and reaped: its output was for the application, and nobody is left to read it.
        EndCommand,
        // Left to run to its end: it asks the outside world for a change that the user wants whether
        // or not the window is still open. Once the application has exited, the system adopts the
        // child and reaps it; output that it writes after that is lost.
        LetCommandFinish,
    };

    explicit CommandRunner(AtQuit atQuit = AtQuit::EndCommand, QObject* parent = nullptr);

    // A command of a later run that has not ended this long after its start is ended, together with
    // every process it started, and reaped; the run then throws CommandTimeoutFailure. Without a
    // limit a command may take as long as it takes.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // Runs one command, given as a program and its arguments: no splitting at all, so outside data
    // reaches the program as exactly one argument whatever it holds. The way to run a command of
    // ours. Yields its result. Throws CommandFailure (see command-failure.h) when the command
    // cannot be started or ends with a non-zero exit code, and DecodingFailure when its output is
    // not UTF-8. A command killed by a signal reports 128 + the signal number, as shells do.
    QCoro::Task<CommandResult> run(CommandLine command);

    // The same for a script written as text: runs each of its command lines in turn, each to its
    // end, and yields one result per line, in order; it stops at the first line that cannot be
    // split or started or that fails, without running the lines after it. Lines are cut into words
    // by the shell's quoting rules without any expansion (see splitScript). For text that a person
    // wrote whole; never paste outside data into it: build a CommandLine instead.
    QCoro::Task<QList<CommandResult>> run(QString script);

private:
    AtQuit m_atQuit;
    std::optional<std::chrono::milliseconds> m_timeLimit;
    // Settles when the latest run of this runner has ended; the next run waits for it.
    QFuture<void> m_previousRun;
};
