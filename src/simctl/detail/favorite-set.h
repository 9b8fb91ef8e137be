// SPDX-License-Identifier: MIT

#pragma once

#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace simctl::detail {

// The favourite identifiers as UTF-8, asked about for every device while a listing is read, by the
// listing's own bytes. All of them lie in one string and open addressing in one array keeps a
// question to a cache line or two: a set of strings took an allocation per favourite to build and
// chased a pointer per bucket, a tenth of a listing with a thousand favourites.
class FavoriteSet {
public:
    explicit FavoriteSet(const QStringList& favoriteSimulators);

    [[nodiscard]] bool isEmpty() const { return m_slots.empty(); }
    [[nodiscard]] bool contains(std::string_view udid) const;

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0; // into m_bytes
        std::uint32_t size = empty;
    };
    static constexpr std::uint32_t empty = UINT32_MAX;

    std::string m_bytes;
    std::vector<Slot> m_slots; // a power of two, at most half full, or none
};

} // namespace simctl::detail
