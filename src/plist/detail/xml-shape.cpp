// SPDX-License-Identifier: MIT

#include "plist/detail/xml-shape.h"

#include "plist/detail/shape-limits.h"

#include <vector>

namespace plist::detail {
namespace {

enum class Container : bool { Array, Dictionary };

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the text after `from` that ends the markup begins, or -1.
qsizetype endOf(QByteArrayView bytes, qsizetype from, QByteArrayView ending)
{
    const qsizetype found = bytes.sliced(from).indexOf(ending);
    return found < 0 ? -1 : from + found;
}

} // namespace

bool xmlShapeWithinLimits(QByteArrayView bytes)
{
    std::vector<Container> open;
    qsizetype at = 0;
    while ((at = bytes.indexOf('<', at)) >= 0) {
        const QByteArrayView markup = bytes.sliced(at);
        qsizetype skipTo = -1;
        if (markup.startsWith("<!--"))
            skipTo = endOf(bytes, at + 4, "-->");
        else if (markup.startsWith("<![CDATA["))
            skipTo = endOf(bytes, at + 9, "]]>");
        else if (markup.startsWith("<?"))
            skipTo = endOf(bytes, at + 2, "?>");
        else if (markup.startsWith("<!")) {
            // A declaration may hold quoted text that a parser skips whole: before the root only,
            // where a level that it hides cannot be one that is counted.
            if (!open.empty())
                return false;
            skipTo = endOf(bytes, at + 2, ">");
        }
        if (markup.startsWith("<!") || markup.startsWith("<?")) {
            if (skipTo < 0)
                return false;
            at = skipTo + 1;
            continue;
        }
        const bool closing = markup.startsWith("</");
        qsizetype nameEnd = closing ? 2 : 1;
        while (nameEnd < markup.size() && !isSpace(markup[nameEnd]) && markup[nameEnd] != '>' &&
               markup[nameEnd] != '/')
            ++nameEnd;
        const QByteArrayView name = markup.sliced(closing ? 2 : 1, nameEnd - (closing ? 2 : 1));
        const bool isArray = name == QByteArrayView("array");
        if (!isArray && name != QByteArrayView("dict")) {
            at += nameEnd;
            continue;
        }
        // An array's or a dictionary's tag holds nothing but its name: no attribute whose quoted
        // text could end the tag elsewhere than where this count ends it.
        qsizetype tagEnd = nameEnd;
        while (tagEnd < markup.size() && isSpace(markup[tagEnd]))
            ++tagEnd;
        const bool selfClosed = !closing && markup.sliced(tagEnd).startsWith("/>");
        if (!selfClosed && (tagEnd >= markup.size() || markup[tagEnd] != '>'))
            return false;
        const Container container = isArray ? Container::Array : Container::Dictionary;
        if (closing) {
            if (open.empty() || open.back() != container)
                return false;
            open.pop_back();
        } else if (static_cast<int>(open.size()) >= deepestNesting) {
            return false;
        } else if (!selfClosed) {
            open.push_back(container);
        }
        at += tagEnd + 1;
    }
    return true;
}

} // namespace plist::detail
