// SPDX-License-Identifier: MIT

#include "simctl/detail/json-text.h"

#include <algorithm>

namespace simctl::detail::json_text {

// Scans JSON text byte by byte without parsing it. The two scanners, one for nesting and one for
// surrogates, track whether they are between quotes and step over escaped characters, so that an
// escaped quote does not end a text. The surrogate scanner relies on the escape decoder and the
// two range tests, and where turns a byte offset into a readable position.
std::optional<unsigned> utf16Escape(std::string_view text, std::size_t at)
{
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
        return std::nullopt;
    unsigned unit = 0;
    for (const char digit : text.substr(at + 2, 4)) {
        unsigned value = 0;
        if (digit >= '0' && digit <= '9')
            value = static_cast<unsigned>(digit - '0');
        else if (digit >= 'a' && digit <= 'f')
            value = static_cast<unsigned>(digit - 'a' + 10);
        else if (digit >= 'A' && digit <= 'F')
            value = static_cast<unsigned>(digit - 'A' + 10);
        else
            return std::nullopt;
        // Each digit shifts the earlier ones up by four bits: "00e9" gives 14 * 16 + 9 = 233.
        unit = unit * 16 + value;
    }
    return unit;
}

bool isHighSurrogate(unsigned unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(unsigned unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::size_t nestingBound(std::string_view text)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inText = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
            continue;
        }
        switch (c) {
        case '"':
            inText = true;
            break;
        case '[':
        case '{':
            deepest = std::max(deepest, ++depth);
            break;
        case ']':
        case '}':
            // A stray closing bracket leaves the depth at 0 instead of wrapping it around, so
            // "]][" still gives 1.
            depth -= depth > 0 ? 1 : 0;
            break;
        default:
            break;
        }
    }
    return deepest;
}

std::optional<std::string> withLoneSurrogatesReplaced(std::string_view text)
{
    std::optional<std::string> replaced;
    bool inText = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inText) {
            inText = c == '"';
            continue;
        }
        if (c == '"') {
            inText = false;
            continue;
        }
        if (c != '\\')
            continue;
        const std::optional<unsigned> unit = utf16Escape(text, i);
        if (!unit) {
            // For an escaped backslash followed by "ud800", this skips the second backslash, which
            // would otherwise look like the start of an escape.
            ++i; // past the escaped character, which may be a quote
            continue;
        }
        if (isHighSurrogate(*unit)) {
            // A high surrogate counts as paired only when the low one's escape follows directly,
            // six bytes on.
            const std::optional<unsigned> next = utf16Escape(text, i + 6);
            if (next && isLowSurrogate(*next)) {
                // Eleven and the loop's own step pass the twelve bytes of the pair.
                i += 11;
                continue;
            }
        } else if (!isLowSurrogate(*unit)) {
            i += 5;
            continue;
        }
        // The copy is made at the first lone surrogate, so a text without one costs no allocation.
        if (!replaced)
            replaced.emplace(text);
        // The scan goes on in the original text, and i fits both because the lengths are equal.
        // After a lone high surrogate only its own six bytes are passed, so a valid pair right
        // behind it is kept.
        replaced->replace(i, 6, "\\ufffd");
        i += 5;
    }
    return replaced;
}

QString where(std::string_view text, std::size_t offset)
{
    const std::string_view before = text.substr(0, offset);
    const std::size_t lineStart = before.rfind('\n') + 1; // npos + 1 is 0
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    // Columns count characters, not bytes: UTF-8 continuation bytes do not start one.
    const auto column = std::count_if(before.begin() + static_cast<std::ptrdiff_t>(lineStart), before.end(),
                                      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }) +
                        1;
    return QStringLiteral("line %1, column %2 (offset %3)").arg(line).arg(column).arg(offset);
}

} // namespace simctl::detail::json_text
