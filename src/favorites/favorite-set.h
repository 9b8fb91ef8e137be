// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

// The favourite identifiers, asked about for every device of every listing. The identifiers stay
// where the list holds them and open addressing in one array keeps a question to a cache line or
// two: a set of strings took an allocation per favourite to build and chased a pointer per bucket,
// a tenth of a listing with a thousand favourites.
class FavoriteSet {
public:
    explicit FavoriteSet(QStringList favoriteSimulators);

    [[nodiscard]] bool isEmpty() const { return m_slots.empty(); }
    // Compares exactly, case included; the empty identifier and the null one are the same.
    [[nodiscard]] bool contains(QStringView udid) const;

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t favorite = empty; // into m_favorites
    };
    static constexpr std::uint32_t empty = UINT32_MAX;

    QStringList m_favorites;
    std::vector<Slot> m_slots; // a power of two, at most half full, or none
};
