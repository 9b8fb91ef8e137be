// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string_view>

namespace simctl::detail {

// Hashes a text from its length and its first and last eight bytes: identifiers, names and states
// differ there, and hashing every byte cost a tenth of reading a listing. Transparent, so that maps
// keyed by std::string can be searched with a view into the listing.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
};

} // namespace simctl::detail
