// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

// The outcome of one command that ran to its end. Both streams are collected whole and checked to be
// UTF-8 once the command has ended. They stay in that form: the listing is read as UTF-8, and a
// UTF-16 copy of a large listing would be the largest thing the app ever holds.
struct CommandResult {
    int exitCode = 0;
    QByteArray standardOutputUtf8;
    QByteArray standardErrorUtf8;

    [[nodiscard]] QString standardOutput() const { return QString::fromUtf8(standardOutputUtf8); }
    [[nodiscard]] QString standardError() const { return QString::fromUtf8(standardErrorUtf8); }

    friend bool operator==(const CommandResult&, const CommandResult&) = default;
};
