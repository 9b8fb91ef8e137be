// SPDX-License-Identifier: MIT

#include "simctl/detail/text-hash.h"

#include <cstdint>
#include <cstring>

namespace simctl::detail {

// Loads the first and last eight bytes as two words, overlapping below sixteen bytes, and mixes
// the length in. A text under eight bytes fills only the front word, zero-padded, so the length
// tells "a" from "a\0".
std::size_t TextHash::operator()(std::string_view text) const
{
    const auto mixed = [](std::uint64_t value) {
        value ^= value >> 32;
        value *= 0x9E3779B97F4A7C15ULL;
        return value ^ (value >> 29);
    };
    std::uint64_t front = 0;
    std::uint64_t back = 0;
    if (text.size() >= sizeof front) {
        std::memcpy(&front, text.data(), sizeof front);
        std::memcpy(&back, text.data() + text.size() - sizeof back, sizeof back);
    } else if (!text.empty()) {
        std::memcpy(&front, text.data(), text.size());
    }
    return static_cast<std::size_t>(mixed(mixed(front ^ text.size()) + back));
}

} // namespace simctl::detail
