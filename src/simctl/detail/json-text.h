// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the listing reader needs to know of a JSON text from its bytes alone, before or after a
// parser has read it.
namespace simctl::detail::json_text {

// At least as deep as a parser can get in the text before it stops: brackets outside texts,
// counted up to the end whether or not the text is valid.
[[nodiscard]] std::size_t nestingBound(std::string_view text);

// The UTF-16 unit that the escape "\uXXXX" starting at `at` names, if one starts there.
[[nodiscard]] std::optional<unsigned> utf16Escape(std::string_view text, std::size_t at);
[[nodiscard]] bool isHighSurrogate(unsigned unit);
[[nodiscard]] bool isLowSurrogate(unsigned unit);

// JSON's grammar lets an escape name any UTF-16 unit, half a surrogate pair included, and Boost's
// parser refuses such a text. Each escape of a lone surrogate becomes "\ufffd", the replacement
// character, in a copy of the text: six bytes for six, so that every place that a failure names
// stays where it was. Nothing when the text holds no lone surrogate.
[[nodiscard]] std::optional<std::string> withLoneSurrogatesReplaced(std::string_view text);

// "line L, column C (offset O)" for a byte offset into the text: lines and columns count from 1,
// columns in characters, the offset in bytes from 0.
[[nodiscard]] QString where(std::string_view text, std::size_t offset);

} // namespace simctl::detail::json_text
