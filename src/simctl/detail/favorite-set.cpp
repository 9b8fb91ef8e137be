// SPDX-License-Identifier: MIT

#include "simctl/detail/favorite-set.h"

#include "simctl/detail/text-hash.h"

#include <QStringEncoder>

#include <bit>

namespace simctl::detail {

// Packs the favourites as UTF-8 into one string and indexes them in a hash table with linear
// probing, which contains then searches by the same hash and mask. The table is filled here once,
// and slots refer to the string by offset and size. Without a usable favourite there are no slots
// at all.
FavoriteSet::FavoriteSet(const QStringList& favoriteSimulators)
{
    // UTF-8 takes at most three bytes for a UTF-16 unit.
    qsizetype units = 0;
    for (const QString& favorite : favoriteSimulators)
        units += favorite.size();
    // Sized for the worst case beforehand, because appendToBuffer writes through a raw pointer and
    // does not grow the string.
    m_bytes.resize(static_cast<std::size_t>(units) * 3);

    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> favorites; // offset and size
    char* out = m_bytes.data();
    for (const QString& favorite : favoriteSimulators) {
        // A decoded listing never holds half a surrogate pair, so such a favourite matches nothing.
        if (!favorite.isValidUtf16())
            continue;
        char* end = encoder.appendToBuffer(out, favorite);
        favorites.emplace_back(static_cast<std::uint32_t>(out - m_bytes.data()),
                               static_cast<std::uint32_t>(end - out));
        out = end;
    }
    m_bytes.resize(static_cast<std::size_t>(out - m_bytes.data()));
    if (favorites.empty())
        return;

    // Three favourites give bit_ceil(6) = 8 slots and the mask 7. At least half the slots stay
    // empty, which is what ends the probing here and in contains.
    m_slots.resize(std::bit_ceil(favorites.size() * 2));
    const std::size_t mask = m_slots.size() - 1;
    for (const auto& [offset, size] : favorites) {
        const std::uint64_t hash = TextHash{}(std::string_view(m_bytes).substr(offset, size));
        std::size_t slot = hash & mask;
        while (m_slots[slot].size != empty)
            slot = (slot + 1) & mask;
        m_slots[slot] = {hash, offset, size};
    }
}

bool FavoriteSet::contains(std::string_view udid) const
{
    // Without slots the mask would wrap around to all ones and index an empty vector.
    if (m_slots.empty())
        return false;
    const std::uint64_t hash = TextHash{}(udid);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& candidate = m_slots[slot];
        // The mark is the largest 32-bit size, so a favourite of size 0 still counts as a taken
        // slot.
        if (candidate.size == empty)
            return false;
        if (candidate.hash == hash &&
            std::string_view(m_bytes).substr(candidate.offset, candidate.size) == udid)
            return true;
    }
}

} // namespace simctl::detail
