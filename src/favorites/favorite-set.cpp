// SPDX-License-Identifier: MIT

#include "favorites/favorite-set.h"

#include <bit>
#include <cstring>
#include <utility>

namespace {

// From the length and the first and last four characters: identifiers differ there, and hashing
// every character of every listed identifier cost more than telling the favourites apart needs.
std::uint64_t hashOf(QStringView text)
{
    const auto mixed = [](std::uint64_t value) {
        value ^= value >> 32;
        value *= 0x9E3779B97F4A7C15ULL;
        return value ^ (value >> 29);
    };
    const auto* bytes = reinterpret_cast<const char*>(text.utf16());
    const std::size_t size = static_cast<std::size_t>(text.size()) * sizeof(char16_t);
    std::uint64_t front = 0;
    std::uint64_t back = 0;
    if (size >= sizeof front) {
        std::memcpy(&front, bytes, sizeof front);
        std::memcpy(&back, bytes + size - sizeof back, sizeof back);
    } else if (size > 0) {
        std::memcpy(&front, bytes, size);
    }
    return mixed(mixed(front ^ size) + back);
}

} // namespace

FavoriteSet::FavoriteSet(QStringList favoriteSimulators)
    : m_favorites(std::move(favoriteSimulators))
{
    if (m_favorites.isEmpty())
        return;
    m_slots.resize(std::bit_ceil(static_cast<std::size_t>(m_favorites.size()) * 2));
    const std::size_t mask = m_slots.size() - 1;
    for (qsizetype favorite = 0; favorite < m_favorites.size(); ++favorite) {
        const std::uint64_t hash = hashOf(m_favorites[favorite]);
        std::size_t slot = hash & mask;
        while (m_slots[slot].favorite != empty)
            slot = (slot + 1) & mask;
        m_slots[slot] = {hash, static_cast<std::uint32_t>(favorite)};
    }
}

bool FavoriteSet::contains(QStringView udid) const
{
    if (m_slots.empty())
        return false;
    const std::uint64_t hash = hashOf(udid);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& candidate = m_slots[slot];
        if (candidate.favorite == empty)
            return false;
        if (candidate.hash == hash && QStringView(m_favorites[candidate.favorite]) == udid)
            return true;
    }
}
