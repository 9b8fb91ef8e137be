// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A command as a program and its argument vector: what reaches the child, word for word. Data from
// outside travels in this form, so that no blank, quote or `$` in it can change the words.
struct CommandLine {
    QString program;
    QStringList arguments;

    friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// Cuts a script into commands and words by the POSIX shell rules for blanks, quotes and backslashes,
// with no expansion of any kind: `$`, `*`, `~`, `#`, `;` and `|` are ordinary characters. An unquoted
// newline ends a command; commands without words are left out. Throws CommandFailure (without a
// result) for an unmatched quote or a backslash with nothing after it, naming the command line.
QList<CommandLine> splitScript(const QString& script);

// The form shown in the console echo and in failure messages: the program word, then each argument
// after one blank, quoted where it holds white space or a quote. Backslashes are shown as they are,
// so an argument holding one does not split back to itself.
QString displayCommandLine(const CommandLine& command);
