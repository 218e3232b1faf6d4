#pragma once
// A table-header pattern written into bytes, as an image holding a matching header would have it.

#include <cstddef>
#include <cstdint>

#include "game/image_scan.hpp"

namespace testing_support {

// Writes bytes [from, to) of the pattern at `at`, the free ones set to `freeByte`.
template <typename Byte>
void PlantPattern(Byte* at, const game::HeaderPattern& pattern, std::uint8_t freeByte = 0,
                  std::size_t from = 0, std::size_t to = game::HeaderPattern::Length) {
    for (std::size_t i = from; i < to; ++i) {
        at[i] = Byte(pattern.fixed(i) ? pattern.value(i) : freeByte);
    }
}

}  // namespace testing_support
