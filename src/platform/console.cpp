// SPDX-License-Identifier: MIT

#include "platform/console.h"

#include <cstdio>

namespace console {

void copy(Stream stream, QByteArrayView bytes)
{
    // An empty chunk may have no storage at all, and fwrite from a null pointer is undefined even
    // for no bytes.
    if (bytes.isEmpty())
        return;
    FILE* file = stream == Stream::Output ? stdout : stderr;
    std::fwrite(bytes.data(), 1, static_cast<size_t>(bytes.size()), file);
    std::fflush(file);
}

void writeLines(Stream stream, QString text)
{
    if (!text.endsWith(u'\n'))
        text += u'\n';
    copy(stream, text.toUtf8());
}

} // namespace console
