#pragma once

#include <QString>

// The outcome of one command that ran to its end. Both streams are collected whole and decoded as
// UTF-8 once the command has ended.
struct CommandResult {
    int exitCode = 0;
    QString standardOutput;
    QString standardError;

    friend bool operator==(const CommandResult&, const CommandResult&) = default;
};
