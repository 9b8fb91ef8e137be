// SPDX-License-Identifier: MIT

#include "simctl/text-set.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace simctl {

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

TextSet::TextSet(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    m_texts = std::move(texts);
    if (m_texts.empty())
        return;
    m_slots.resize(std::bit_ceil(m_texts.size() * 2));
    const std::size_t mask = m_slots.size() - 1;
    for (std::uint32_t index = 0; index < m_texts.size(); ++index) {
        const std::uint64_t hash = TextHash{}(m_texts[index]);
        std::size_t slot = hash & mask;
        while (m_slots[slot].text != empty)
            slot = (slot + 1) & mask;
        m_slots[slot] = {hash, index};
    }
}

bool TextSet::contains(std::string_view text) const
{
    if (m_slots.empty())
        return false;
    const std::uint64_t hash = TextHash{}(text);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& candidate = m_slots[slot];
        if (candidate.text == empty)
            return false;
        if (candidate.hash == hash && m_texts[candidate.text] == text)
            return true;
    }
}

} // namespace simctl
