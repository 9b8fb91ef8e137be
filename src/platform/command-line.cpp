// SPDX-License-Identifier: MIT

#include "platform/command-line.h"

#include "platform/command-failure.h"

#include <algorithm>
#include <utility>

namespace {

[[noreturn]] void failToSplit(const QString& commandText, const QString& problem)
{
    throw CommandFailure(commandText.trimmed() + QStringLiteral(", error: ") + problem, std::nullopt);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Inside double quotes a backslash only escapes the characters that would otherwise end the quote or
// be expanded by a shell; before anything else it stays, as a shell keeps it.
bool isEscapableInDoubleQuotes(QChar c)
{
    return c == u'$' || c == u'`' || c == u'"' || c == u'\\';
}

QString displayArgument(const QString& argument)
{
    if (argument.isEmpty())
        return QStringLiteral("\"\"");
    const bool needsQuotes = std::any_of(argument.cbegin(), argument.cend(),
                                         [](QChar c) { return c.isSpace() || c == u'"' || c == u'\''; });
    if (!needsQuotes)
        return argument;
    if (argument.contains(u'"') && !argument.contains(u'\''))
        return u'\'' + argument + u'\'';
    return u'"' + QString(argument).replace(u'"', QStringLiteral("\\\"")) + u'"';
}

} // namespace

QList<CommandLine> splitScript(const QString& script)
{
    QList<CommandLine> commands;
    QStringList words;
    QString word;
    // A word exists once anything of it is seen, even a pair of quotes with nothing between them.
    bool inWord = false;
    qsizetype commandStart = 0;

    const auto endWord = [&] {
        if (inWord)
            words.append(std::exchange(word, QString()));
        inWord = false;
    };
    const auto endCommand = [&] {
        endWord();
        if (!words.isEmpty()) {
            QString program = words.takeFirst();
            commands.append(CommandLine{std::move(program), std::exchange(words, QStringList())});
        }
    };

    const qsizetype size = script.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = script.at(i);
        if (isBlank(c)) {
            endWord();
        } else if (c == u'\n') {
            endCommand();
            commandStart = i + 1;
        } else if (c == u'\\') {
            if (i + 1 == size)
                failToSplit(script.mid(commandStart),
                            QStringLiteral("nothing to escape after the last backslash"));
            const QChar escaped = script.at(++i);
            // A backslash before a newline joins the two lines into one, inside a word or between words.
            if (escaped != u'\n') {
                word += escaped;
                inWord = true;
            }
        } else if (c == u'\'') {
            const qsizetype close = script.indexOf(u'\'', i + 1);
            if (close < 0)
                failToSplit(script.mid(commandStart), QStringLiteral("unmatched single quote"));
            word += QStringView(script).sliced(i + 1, close - i - 1);
            inWord = true;
            i = close;
        } else if (c == u'"') {
            inWord = true;
            for (++i;; ++i) {
                if (i == size)
                    failToSplit(script.mid(commandStart), QStringLiteral("unmatched double quote"));
                const QChar quoted = script.at(i);
                if (quoted == u'"')
                    break;
                if (quoted == u'\\' && i + 1 < size) {
                    const QChar next = script.at(i + 1);
                    if (next == u'\n') {
                        ++i;
                        continue;
                    }
                    if (isEscapableInDoubleQuotes(next)) {
                        word += next;
                        ++i;
                        continue;
                    }
                }
                word += quoted;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    endCommand();
    return commands;
}

QString displayCommandLine(const CommandLine& command)
{
    QString text = command.program;
    for (const QString& argument : command.arguments)
        text += u' ' + displayArgument(argument);
    return text;
}
