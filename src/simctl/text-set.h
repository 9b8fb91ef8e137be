// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace simctl {

// Hashes a text from its length and its first and last eight bytes: identifiers, names and states
// differ there, and hashing every byte cost a tenth of reading a listing. Transparent, so that maps
// keyed by std::string can be searched with a view into the listing.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
};

// A fixed set of texts, asked about thousands of times while a listing is read. Open addressing in
// one array keeps a question to a cache line or two, where a node-based set chased a pointer for
// every bucket and cost a tenth of a listing with a thousand favourites.
class TextSet {
public:
    explicit TextSet(std::vector<std::string> texts);

    [[nodiscard]] bool isEmpty() const { return m_texts.empty(); }
    [[nodiscard]] bool contains(std::string_view text) const;

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t text = empty; // index into m_texts
    };
    static constexpr std::uint32_t empty = UINT32_MAX;

    std::vector<std::string> m_texts;
    std::vector<Slot> m_slots; // a power of two, at most half full
};

} // namespace simctl
