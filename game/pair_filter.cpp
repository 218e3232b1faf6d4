/*
 * Sweeps an image for candidate positions where one of up to two pinned byte pairs matches, a
 * whole block at a time. Each exported function picks a template instance by the number of
 * patterns, and that instance compares a block's bytes at both offsets of a pair, merges the
 * patterns' results and stops at the first block with a hit. The hits are returned as one bit per
 * candidate. A passing candidate has matched two bytes at most per pattern, so it still needs a
 * full comparison. The AVX2 and SSE2 halves follow the same steps and differ in vector width,
 * prefetching and how they test for a hit.
 */
#include "game/pair_filter.hpp"

#include <immintrin.h>

#include "game/cpu.hpp"
#include "game/image_scan.hpp"
#include "game/memory.hpp"

namespace game {

namespace {

// The hardware prefetcher stops at each 4 KiB page; asking ahead of it keeps the image streaming. How
// far was measured per path on 64 MiB and 4 MiB images: half a page for AVX2, a page for SSE2.
constexpr std::uintptr_t Avx2PrefetchAhead = 2048;
constexpr std::uintptr_t Sse2PrefetchAhead = 4096;
constexpr std::uintptr_t CacheLine = 64;

// The size test comes first because the subtraction is unsigned and would wrap for an image
// shorter than one pattern. With a 16-byte pattern and a block of 128, a size of 143 just fits a
// block at 0: its last candidate, 127, ends at byte 142. Candidates after the last whole block are
// not examined, so nullopt says nothing about them.
bool BlockFits(std::size_t start, std::size_t block, std::size_t size) {
    return size >= HeaderPattern::Length && start + block <= size - HeaderPattern::Length + 1;
}

// Goes through 32 bits unsigned, as a 32-candidate mask with its top bit set is a negative int.
// Widened directly, 0x80000000 would become 0xFFFFFFFF80000000 and mark 32 candidates of the
// neighbouring vector.
std::uint64_t Bits(int mask) {
    return static_cast<std::uint32_t>(mask);
}

// --- AVX2: 32 candidates per vector ---------------------------------------------------------------

BRAWLMIX_AVX2 BRAWLMIX_READS_FOREIGN_MEMORY inline __m256i PairAt(const unsigned char* at,
                                                                  const PairFilter::Pair& pair, __m256i first,
                                                                  __m256i second) {
    // Byte k of each load belongs to candidate k, shifted by the pair's offset, so the loads are
    // unaligned. The offsets must stay below the pattern length: that is the room BlockFits leaves
    // after the last candidate.
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + pair.first));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + pair.second));
    return _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, second));
}

// `Two` is fixed at compile time, so a search for one pattern carries no second set of comparisons
// in its loop.
template <bool Two>
BRAWLMIX_AVX2 BRAWLMIX_READS_FOREIGN_MEMORY std::optional<PassingBlock> Avx2Blocks(const unsigned char* base,
                                                                                   std::size_t size,
                                                                                   std::size_t from,
                                                                                   const PairFilter& filter) {
    const PairFilter::Pair& p = filter.pairs[0];
    // With one pattern this falls back to pair 0, and the vectors made from it go unused.
    const PairFilter::Pair& q = filter.pairs[Two ? 1 : 0];
    const __m256i pFirst = _mm256_set1_epi8(static_cast<char>(p.firstValue));
    const __m256i pSecond = _mm256_set1_epi8(static_cast<char>(p.secondValue));
    const __m256i qFirst = _mm256_set1_epi8(static_cast<char>(q.firstValue));
    const __m256i qSecond = _mm256_set1_epi8(static_cast<char>(q.secondValue));
    for (std::size_t start = from; BlockFits(start, Avx2Block, size); start += Avx2Block) {
        const unsigned char* at = base + start;
        // A block spans 128 bytes, two cache lines, so each round asks for both. The address is
        // computed as an integer because near the end it lies beyond the image.
        Prefetch(reinterpret_cast<std::uintptr_t>(at) + Avx2PrefetchAhead);
        Prefetch(reinterpret_cast<std::uintptr_t>(at) + Avx2PrefetchAhead + CacheLine);
        __m256i h0 = PairAt(at, p, pFirst, pSecond);
        __m256i h1 = PairAt(at + 32, p, pFirst, pSecond);
        __m256i h2 = PairAt(at + 64, p, pFirst, pSecond);
        __m256i h3 = PairAt(at + 96, p, pFirst, pSecond);
        if constexpr (Two) {
            h0 = _mm256_or_si256(h0, PairAt(at, q, qFirst, qSecond));
            h1 = _mm256_or_si256(h1, PairAt(at + 32, q, qFirst, qSecond));
            h2 = _mm256_or_si256(h2, PairAt(at + 64, q, qFirst, qSecond));
            h3 = _mm256_or_si256(h3, PairAt(at + 96, q, qFirst, qSecond));
        }
        // Folding the four vectors into one leaves a single branch per block, and the masks are
        // built only once something has hit.
        const __m256i any = _mm256_or_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h2, h3));
        if (!_mm256_testz_si256(any, any)) {
            // Each vector gives 32 bits, two to a word. A match in byte 5 of h3 sets bit 37 of the
            // second word, which is candidate 64 + 37 = 101, the same as 96 + 5.
            return PassingBlock{start,
                                {Bits(_mm256_movemask_epi8(h0)) | Bits(_mm256_movemask_epi8(h1)) << 32,
                                 Bits(_mm256_movemask_epi8(h2)) | Bits(_mm256_movemask_epi8(h3)) << 32}};
        }
    }
    return std::nullopt;
}

// --- SSE2: 16 candidates per vector ---------------------------------------------------------------

BRAWLMIX_READS_FOREIGN_MEMORY inline __m128i PairAt(const unsigned char* at, const PairFilter::Pair& pair,
                                                    __m128i first, __m128i second) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + pair.first));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + pair.second));
    return _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second));
}

// The same walk as Avx2Blocks with 64 candidates a block, which is one cache line and so one
// prefetch per round.
template <bool Two>
BRAWLMIX_READS_FOREIGN_MEMORY std::optional<PassingBlock> Sse2Blocks(const unsigned char* base,
                                                                     std::size_t size, std::size_t from,
                                                                     const PairFilter& filter) {
    const PairFilter::Pair& p = filter.pairs[0];
    const PairFilter::Pair& q = filter.pairs[Two ? 1 : 0];
    const __m128i pFirst = _mm_set1_epi8(static_cast<char>(p.firstValue));
    const __m128i pSecond = _mm_set1_epi8(static_cast<char>(p.secondValue));
    const __m128i qFirst = _mm_set1_epi8(static_cast<char>(q.firstValue));
    const __m128i qSecond = _mm_set1_epi8(static_cast<char>(q.secondValue));
    for (std::size_t start = from; BlockFits(start, Sse2Block, size); start += Sse2Block) {
        const unsigned char* at = base + start;
        Prefetch(reinterpret_cast<std::uintptr_t>(at) + Sse2PrefetchAhead);
        __m128i h0 = PairAt(at, p, pFirst, pSecond);
        __m128i h1 = PairAt(at + 16, p, pFirst, pSecond);
        __m128i h2 = PairAt(at + 32, p, pFirst, pSecond);
        __m128i h3 = PairAt(at + 48, p, pFirst, pSecond);
        if constexpr (Two) {
            h0 = _mm_or_si128(h0, PairAt(at, q, qFirst, qSecond));
            h1 = _mm_or_si128(h1, PairAt(at + 16, q, qFirst, qSecond));
            h2 = _mm_or_si128(h2, PairAt(at + 32, q, qFirst, qSecond));
            h3 = _mm_or_si128(h3, PairAt(at + 48, q, qFirst, qSecond));
        }
        // SSE2 has no instruction that tests a whole vector for zero, so the check goes through
        // byte masks. Merging h0 with h1 and h2 with h3 loses which vector hit, which is why the
        // masks are taken again, one per vector, for the result.
        const int mask0 = _mm_movemask_epi8(_mm_or_si128(h0, h1));
        const int mask1 = _mm_movemask_epi8(_mm_or_si128(h2, h3));
        if ((mask0 | mask1) != 0) {
            // Four 16-bit masks fill the first word: byte 3 of h2 becomes bit 35, candidate 32 +
            // 3. The second word stays 0, as the block has no candidates past 63.
            return PassingBlock{start,
                                {Bits(_mm_movemask_epi8(h0)) | Bits(_mm_movemask_epi8(h1)) << 16 |
                                     Bits(_mm_movemask_epi8(h2)) << 32 | Bits(_mm_movemask_epi8(h3)) << 48,
                                 0}};
        }
    }
    return std::nullopt;
}

}  // namespace

// A block counts only where its candidates and their 16 bytes lie wholly inside [base, base + size).
std::optional<PassingBlock> NextPassingAvx2(const unsigned char* base, std::size_t size, std::size_t from,
                                            const PairFilter& filter) {
    // The pattern count is tested once per call here, outside the block loop.
    return filter.count == 2 ? Avx2Blocks<true>(base, size, from, filter)
                             : Avx2Blocks<false>(base, size, from, filter);
}

std::optional<PassingBlock> NextPassingSse2(const unsigned char* base, std::size_t size, std::size_t from,
                                            const PairFilter& filter) {
    return filter.count == 2 ? Sse2Blocks<true>(base, size, from, filter)
                             : Sse2Blocks<false>(base, size, from, filter);
}

}  // namespace game
