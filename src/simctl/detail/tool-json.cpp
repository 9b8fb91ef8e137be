// SPDX-License-Identifier: MIT

#include "simctl/detail/tool-json.h"

#include "platform/failure.h"
#include "platform/run-with-stack.h"
#include "simctl/detail/json-text.h"

#include <boost/json/error.hpp>
#include <boost/json/parser.hpp>

#include <algorithm>
#include <optional>
#include <string>

namespace simctl::detail::tool_json {
namespace {

// Boost's parser recurses once per nesting level. Real listings nest a few levels deep, so the first
// run stays on the caller's stack with a limit that is safe on any thread; only a text that goes
// deeper is parsed again on a thread whose stack fits its depth.
constexpr std::size_t inlineDepthLimit = 256;
// Generous for a debug or sanitizer build (an optimised build needs under 100 bytes a level).
constexpr std::size_t stackBytesPerLevel = 1024;
constexpr std::size_t stackBytesBase = std::size_t{1} << 20;

ParseResult parseDeeplyNested(std::string_view text, std::size_t deepest, const RunParser& runParser)
{
    const std::size_t depthLimit = std::min(json_text::nestingBound(text) + 1, deepest);
    ParseResult result;
    const bool ran = runWithStack(stackBytesBase + depthLimit * stackBytesPerLevel,
                                  [&] { result = runParser(text, depthLimit); });
    if (!ran)
        throw Failure(QStringLiteral("could not start a thread to read a listing nested %1 levels deep")
                          .arg(depthLimit));
    return result;
}

ParseResult parseAnyDepth(std::string_view text, std::size_t deepest, const RunParser& runParser)
{
    ParseResult result = runParser(text, std::min(deepest, inlineDepthLimit));
    if (result.error == boost::json::error::too_deep && deepest > inlineDepthLimit)
        result = parseDeeplyNested(text, deepest, runParser);
    return result;
}

void parseNestingAtMost(std::string_view text, std::size_t deepest, const RunParser& runParser)
{
    ParseResult result = parseAnyDepth(text, deepest, runParser);
    // Only a text that fails can hold a lone surrogate, so a good text is parsed once. The copy keeps
    // every byte offset, so failures name places in the text as the tool printed it.
    if (result.error) {
        if (const std::optional<std::string> replaced = json_text::withLoneSurrogatesReplaced(text))
            result = parseAnyDepth(*replaced, deepest, runParser);
    }

    const QString where = json_text::where(text, result.consumed);
    if (result.error == boost::json::error::too_deep)
        throw FormatFailure(QStringLiteral("nested deeper than %1 levels at %2").arg(deepest).arg(where));
    if (result.error) {
        const bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
        const QString problem = blank ? QStringLiteral("expected a JSON value, found none")
                                      : QString::fromStdString(result.error.message());
        throw FormatFailure(problem + QStringLiteral(" at ") + where);
    }
    if (result.consumed != text.size())
        throw FormatFailure(QStringLiteral("extra data after the JSON value at ") + where);
}

} // namespace

void parse(std::string_view text, const RunParser& runParser)
{
    parseNestingAtMost(text, deepestStream, runParser);
}

boost::json::value parseDocument(std::string_view text)
{
    boost::json::value document;
    parseNestingAtMost(text, deepestDocument, [&](std::string_view input, std::size_t depthLimit) {
        boost::json::parse_options options;
        options.max_depth = depthLimit;
        boost::json::parser parser({}, options);
        ParseResult result;
        result.consumed = parser.write_some(input.data(), input.size(), result.error);
        if (!result.error)
            document = parser.release();
        return result;
    });
    return document;
}

QString describe(Type type)
{
    switch (type) {
    case Type::Null:
        return QStringLiteral("null");
    case Type::Boolean:
        return QStringLiteral("a boolean");
    case Type::Number:
        return QStringLiteral("a number");
    case Type::Text:
        return QStringLiteral("a text");
    case Type::Array:
        return QStringLiteral("an array");
    case Type::Object:
        return QStringLiteral("an object");
    }
    return {};
}

QString describe(const boost::json::value& value)
{
    switch (value.kind()) {
    case boost::json::kind::null:
        return describe(Type::Null);
    case boost::json::kind::bool_:
        return describe(Type::Boolean);
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
        return describe(Type::Number);
    case boost::json::kind::string:
        return describe(Type::Text);
    case boost::json::kind::array:
        return describe(Type::Array);
    case boost::json::kind::object:
        return describe(Type::Object);
    }
    return {};
}

QString wrongType(const QString& what, Type expected, const QString& found)
{
    return QStringLiteral("%1 must be %2, found %3").arg(what, describe(expected), found);
}

QString wrongTopType(const QString& found)
{
    return QStringLiteral("the listing must be a JSON object, found ") + found;
}

} // namespace simctl::detail::tool_json
