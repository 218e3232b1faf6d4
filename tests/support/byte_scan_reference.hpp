#pragma once
// The table scan exactly as the game-access layer is defined to behave, byte by byte with the cursor
// moving back over a failed candidate: the oracle for the fast scan's tests, its benchmark baseline
// and its fuzz target.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/image_scan.hpp"

namespace reference {

// Offset of the first match of `values` under `mask` ('?' free, else pinned), or nullopt.
inline std::optional<std::size_t> ByteScan(std::span<const std::byte> region, std::string_view mask,
                                           std::span<const std::uint8_t> values) {
    const std::size_t n = mask.size();
    std::size_t p = 0;
    std::size_t i = 0;
    while (p < region.size()) {
        if (mask[i] == '?' || static_cast<std::uint8_t>(region[p]) == values[i]) {
            if (i == n - 1) {
                return p - (n - 1);
            }
            ++i;
            ++p;
        } else {
            p -= i;
            i = 0;
            ++p;
        }
    }
    return std::nullopt;
}

// The same for a HeaderPattern; its bytes are copied out on the stack.
inline std::optional<std::size_t> ByteScan(std::span<const std::byte> region,
                                           const game::HeaderPattern& pattern) {
    std::string mask(game::HeaderPattern::Length, '?');
    std::array<std::uint8_t, game::HeaderPattern::Length> values{};
    for (std::size_t i = 0; i < game::HeaderPattern::Length; ++i) {
        mask[i] = pattern.fixed(i) ? 'x' : '?';
        values[i] = pattern.value(i);
    }
    return ByteScan(region, mask, values);
}

}  // namespace reference
