// SPDX-License-Identifier: MIT

#include "material/shown-beginning.h"

#include <algorithm>

namespace shown_beginning {

namespace {

// Where the lines that fit end: at the line break that ends the last line allowed, when more text
// follows it; the text's size when every line fits.
qsizetype endOfAllowedLines(QStringView text)
{
    qsizetype breaks = 0;
    const qsizetype scanned = std::min(text.size(), characterLimit + 1);
    for (qsizetype i = 0; i < scanned; ++i) {
        if (text[i] == u'\n' && ++breaks == lineLimit && i + 1 < text.size())
            return i;
    }
    return text.size();
}

} // namespace

QString of(QStringView text)
{
    qsizetype end = std::min(endOfAllowedLines(text), characterLimit);
    if (end == text.size())
        return text.toString();
    if (end > 0 && text[end - 1].isHighSurrogate())
        --end;
    while (end > 0 && (text[end - 1] == u'\r' || text[end - 1] == u'\n'))
        --end;
    return text.first(end).toString() + u'…';
}

} // namespace shown_beginning
