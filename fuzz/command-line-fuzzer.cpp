// SPDX-License-Identifier: MIT

// The display form of a command must split back into the very same words, for any words without a
// backslash (the display form shows backslashes as they are, by design). The program word is shown
// as it is, unquoted, so it is kept to what needs no quotes; the arguments may hold anything else.
// The raw input is also split as a script of its own, where only CommandFailure may come out.
#include "platform/command-failure.h"
#include "platform/command-line.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

bool showsUnquoted(const QString& word)
{
    if (word.isEmpty())
        return false;
    for (const QChar c : word) {
        if (c.isSpace() || c == u'"' || c == u'\'' || c == u'\\')
            return false;
    }
    return true;
}

// Words are the input's UTF-16 code units cut at each NUL, so that lone surrogates and every
// control character reach the display form as well.
CommandLine commandFrom(const std::uint8_t* data, std::size_t size)
{
    QStringList words;
    QString word;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = char16_t(data[i] | (data[i + 1] << 8));
        if (unit == 0) {
            words.append(std::exchange(word, QString()));
        } else if (unit != u'\\') {
            word.append(QChar(unit));
        }
    }
    words.append(word);
    QString program = words.takeFirst();
    if (!showsUnquoted(program))
        program = QStringLiteral("xcrun");
    return {program, words};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CommandLine command = commandFrom(data, size);
    const QString display = displayCommandLine(command);
    QList<CommandLine> split;
    try {
        split = splitScript(display);
    } catch (const CommandFailure& failure) {
        std::fprintf(stderr, "display form %s does not split: %s\n", qPrintable(display), failure.what());
        std::abort();
    }
    if (split != QList<CommandLine>{command}) {
        std::fprintf(stderr, "display form %s splits into other words\n", qPrintable(display));
        std::abort();
    }

    try {
        (void)splitScript(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const CommandFailure&) {
    } catch (const std::exception& other) {
        std::fprintf(stderr, "unexpected exception: %s\n", other.what());
        std::abort();
    }
    return 0;
}
