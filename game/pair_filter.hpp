#pragma once
// The vector part of the header scan: which candidates of a block have a pattern's pinned pair of bytes.
// Each path is compiled for its own instruction set and chosen at run time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace game {

// The pinned pairs of one or two patterns. A candidate passes when, for some pattern, its byte `first`
// is `firstValue` and its byte `second` is `secondValue`. A pattern with one pinned byte pairs it with
// itself.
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

// The first block holding a passing candidate among the blocks that start at `from`, from + the block
// size, ..., as long as a block's candidates and their 16 bytes lie wholly inside [base, base + size).
// Nullopt when none of them holds one. The Avx2 one only where the CPU has AVX2.
std::optional<PassingBlock> NextPassingAvx2(const unsigned char* base, std::size_t size, std::size_t from,
                                            const PairFilter& filter);
std::optional<PassingBlock> NextPassingSse2(const unsigned char* base, std::size_t size, std::size_t from,
                                            const PairFilter& filter);

}  // namespace game
