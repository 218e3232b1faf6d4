#pragma once
// The vector part of the header scan: which candidates of a block have a pattern's pinned pair of bytes.
// Each path is compiled for its own instruction set and chosen at run time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace game {

// The pinned pairs of one or two patterns: a candidate passes when, for some pattern, its byte `first`
// is `firstValue` and its byte `second` `secondValue`; one pinned byte pairs with itself.
struct PairFilter {
    struct Pair {
        std::size_t first;
        std::size_t second;
        std::uint8_t firstValue;
        std::uint8_t secondValue;
    };
    std::array<Pair, 2> pairs{};
    std::size_t count = 0;  // 1 or 2
};

// The passing candidates of a block: bit k of hits[k / 64] stands for candidate start + k.
struct PassingBlock {
    std::size_t start;
    std::array<std::uint64_t, 2> hits;
};

// Candidates per block of each path.
inline constexpr std::size_t Avx2Block = 128;
inline constexpr std::size_t Sse2Block = 64;

// The first block from `from` on, block after block within [base, base + size), with a passing
// candidate. Nullopt when none holds one; the Avx2 one runs only where the CPU has AVX2.
std::optional<PassingBlock> NextPassingAvx2(const unsigned char* base, std::size_t size, std::size_t from,
                                            const PairFilter& filter);
std::optional<PassingBlock> NextPassingSse2(const unsigned char* base, std::size_t size, std::size_t from,
                                            const PairFilter& filter);

}  // namespace game
