// SPDX-License-Identifier: MIT

#pragma once

#include "platform/command-result.h"
#include "platform/failure.h"

#include <optional>

// What a run raises when a command cannot be split, cannot be started, ends with a non-zero exit
// code or does not end in time. Only the non-zero exit code carries the command's result.
class CommandFailure : public Failure {
public:
    CommandFailure(QString message, std::optional<CommandResult> result);

    [[nodiscard]] const std::optional<CommandResult>& result() const { return m_result; }
    [[nodiscard]] QString textForm() const override;

private:
    std::optional<CommandResult> m_result;
};

// What a run raises when a command could not be started: its program is missing, or not one that
// this user may run. It carries no result, since nothing ran.
class CommandStartFailure : public CommandFailure {
public:
    CommandStartFailure(QString message, QString program)
        : CommandFailure(std::move(message), std::nullopt)
        , m_program(std::move(program))
    {
    }

    // The program as the command line named it.
    [[nodiscard]] const QString& program() const { return m_program; }

private:
    QString m_program;
};

// What the failed command wrote on its standard error, when it ran and ended with a non-zero exit
// code, without the line breaks around it; empty for any other failure.
[[nodiscard]] QString standardErrorOf(const std::exception& failure);

// What a run raises when a command did not end within the runner's time limit and was ended. It
// carries no result: what the command printed before it was ended is a partial answer.
class CommandTimeoutFailure : public CommandFailure {
public:
    using CommandFailure::CommandFailure;
};
