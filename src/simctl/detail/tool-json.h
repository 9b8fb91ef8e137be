// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <boost/json/value.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <functional>
#include <string_view>

// How every reader of what the developer tools print as JSON parses it: one rule for nesting, one
// for escapes of half a surrogate pair, one wording of failures. Only the shape of what is read
// differs from reader to reader.
namespace simctl::detail::tool_json {

// Boost.JSON's own alias of this type went away in 1.87.
using error_code = boost::system::error_code;

// JSON lets a reader limit nesting, and how far a text may nest follows from how it is read. A
// document tree is freed by recursion on the caller's stack, so a text read into one may nest as
// deep as the tools' listings of that kind ever could, and no deeper; a text handed token by token
// to a handler may nest a million levels, far beyond any listing, which keeps the largest stack
// that its parser needs near 1 GiB of address space, of which only the part in use is touched.
constexpr std::size_t deepestDocument = 64;
constexpr std::size_t deepestStream = 1'000'000;

// How a parser's run over the whole text ended.
struct ParseResult {
    error_code error;
    std::size_t consumed = 0; // bytes, up to the error or the end of the first value
};

// Runs a parser afresh over `text` with a nesting limit of `depthLimit` levels. It may run twice or
// more for one reading (a deeper limit, lone surrogates replaced), each time from the start.
using RunParser = std::function<ParseResult(std::string_view text, std::size_t depthLimit)>;

// Parses a text that a tool printed through `runParser`, which holds what the text is read into, and
// lets it nest as deep as deepestStream: a text deeper than a caller's stack takes is parsed again on
// a thread whose stack fits it. An escape of half a surrogate pair, which JSON allows and the parser
// refuses, reads as U+FFFD. Returns once the text has proved to be exactly one JSON value. Throws
// FormatFailure otherwise (the empty text included), whose message says what was wrong, with line,
// column (in characters) and byte offset, and plain Failure when no thread could be started for a
// deep text.
void parse(std::string_view text, const RunParser& runParser);

// The text read into a document tree, as parse() would read it, nesting at most deepestDocument
// levels. Throws as parse() throws.
[[nodiscard]] boost::json::value parseDocument(std::string_view text);

// The type of a JSON value, as failures name it.
enum class Type { Null, Boolean, Number, Text, Array, Object };

// "null", "a boolean", "a number", "a text", "an array" or "an object".
[[nodiscard]] QString describe(Type type);
[[nodiscard]] QString describe(const boost::json::value& value);

// How every reader words a value of another type than it reads, `found` being what describe()
// says of it (or "nothing"): "<what> must be <expected>, found <found>". The top value, an object
// in every listing of the tools, is "the listing", which "must be a JSON object".
[[nodiscard]] QString wrongType(const QString& what, Type expected, const QString& found);
[[nodiscard]] QString wrongTopType(const QString& found);

} // namespace simctl::detail::tool_json
