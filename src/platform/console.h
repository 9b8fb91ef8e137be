// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArrayView>
#include <QString>

// Everything the application writes to its console goes through here: the commands it runs and
// their output as they arrive, and its own lines. Each write reaches the terminal at once, so a
// line written before a crash or a kill is never lost in a buffer.
namespace console {

enum class Stream { Output, Errors };

// Passes bytes on exactly as they are, such as a child's output, which need not be text at all.
void copy(Stream stream, QByteArrayView bytes);

// Writes text as UTF-8, ending with a line break where it has none.
void writeLines(Stream stream, QString text);

} // namespace console
