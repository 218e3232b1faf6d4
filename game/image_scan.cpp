// The header scan. Sections: the supported build's patterns; matching a candidate; the pass over a
// buffer; the readable parts of a region; the entry points.

#include "game/image_scan.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "game/cpu.hpp"
#include "game/image.hpp"
#include "game/memory.hpp"
#include "game/pair_filter.hpp"

namespace game {

// --- the supported build's patterns ---------------------------------------------------------------

constinit const HeaderPattern ObjectTablePattern{
    HeaderMask,
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x46, 0xE5, 0x02, 0x00}};
constinit const HeaderPattern NameTablePattern{
    HeaderMask,
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x35, 0x25, 0x02, 0x00}};

namespace {

// --- matching a candidate -------------------------------------------------------------------------

// The pattern as two masked 8-byte words. Built per scan, on the stack: a copy in static memory would
// hold the header bytes in a row.
struct Words {
    std::uint64_t mask[2] = {0, 0};
    std::uint64_t value[2] = {0, 0};

    explicit Words(const HeaderPattern& pattern) {
        for (std::size_t i = 0; i < HeaderPattern::Length; ++i) {
            if (pattern.fixed(i)) {
                const unsigned shift = 8 * (i % 8);
                mask[i / 8] |= std::uint64_t{0xFF} << shift;
                value[i / 8] |= std::uint64_t{pattern.value(i)} << shift;
            }
        }
    }

    BRAWLMIX_READS_FOREIGN_MEMORY bool match(const unsigned char* candidate) const {
        std::uint64_t low;
        std::uint64_t high;
        std::memcpy(&low, candidate, 8);
        std::memcpy(&high, candidate + 8, 8);
        return ((low & mask[0]) == value[0]) & ((high & mask[1]) == value[1]);
    }
};

// A pattern being looked for, and where it was found.
struct Sought {
    const HeaderPattern* pattern;
    Words words;
    std::optional<std::size_t> found;

    explicit Sought(const HeaderPattern& p) : pattern(&p), words(p) {}
};

// --- the pass over a buffer -----------------------------------------------------------------------

PairFilter FilterOf(std::span<const Sought> sought) {
    PairFilter filter;
    for (const Sought& s : sought) {
        if (!s.found) {
            const HeaderPattern& p = *s.pattern;
            const std::size_t partner = p.partner() == HeaderPattern::Length ? p.anchor() : p.partner();
            filter.pairs[filter.count++] = {p.anchor(), partner, p.value(p.anchor()), p.value(partner)};
        }
    }
    return filter;
}

// The first match of each pattern not found yet (one or two, each with a pinned byte) in one pass: the vector
// filter picks blocks with passing candidates, whose candidates are then compared lowest first, and the
// candidates after the last whole block one by one. `size` is at least a header long.
void FindByPairs(const unsigned char* base, std::size_t size, std::span<Sought> sought, ScanPath path) {
    const bool avx2 = path == ScanPath::Avx2;
    const std::size_t block = avx2 ? Avx2Block : Sse2Block;
    const auto next = avx2 ? NextPassingAvx2 : NextPassingSse2;
    std::size_t pending = static_cast<std::size_t>(
        std::count_if(sought.begin(), sought.end(), [](const Sought& s) { return !s.found; }));
    if (pending == 0) {
        return;
    }
    const auto tryCandidate = [&](std::size_t candidate) {
        for (Sought& s : sought) {
            if (!s.found && s.words.match(base + candidate)) {
                s.found = candidate;
                --pending;
            }
        }
    };
    const std::size_t candidates = size - HeaderPattern::Length + 1;
    PairFilter filter = FilterOf(sought);
    std::size_t from = 0;
    while (true) {
        const std::optional<PassingBlock> passing = next(base, size, from, filter);
        if (!passing) {
            break;
        }
        const std::size_t before = pending;
        for (std::size_t word = 0; word < passing->hits.size(); ++word) {
            for (std::uint64_t bits = passing->hits[word]; bits != 0 && pending != 0; bits &= bits - 1) {
                tryCandidate(passing->start + 64 * word + static_cast<std::size_t>(std::countr_zero(bits)));
            }
        }
        if (pending == 0) {
            return;
        }
        if (pending != before) {
            filter = FilterOf(sought);
        }
        from = passing->start + block;
    }
    // The blocks from `from` on held no passing candidate; the rest is shorter than a block.
    const std::size_t tail = from + (candidates - std::min(from, candidates)) / block * block;
    for (std::size_t candidate = tail; candidate < candidates && pending != 0; ++candidate) {
        tryCandidate(candidate);
    }
}

// The first match in `bytes` of each pattern not found yet.
void Find(std::span<const std::byte> bytes, std::span<Sought> sought, ScanPath path) {
    if (bytes.size() < HeaderPattern::Length) {
        return;
    }
    for (Sought& s : sought) {
        if (!s.found && s.pattern->anchor() == HeaderPattern::Length) {
            s.found = 0;  // nothing pinned: the first 16 bytes match
        }
    }
    FindByPairs(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sought, path);
}

// --- the readable parts of a region ---------------------------------------------------------------

// The address of each pattern's first match in the readable parts of the region, 0 where none.
template <std::size_t N>
std::array<std::uintptr_t, N> ScanReadable(std::uintptr_t begin, std::size_t size,
                                           std::array<Sought, N> sought) {
    std::array<std::uintptr_t, N> found{};
    for (const AddressRange& range : ReadableRanges(begin, begin + size)) {
        const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(range.begin),
                                               range.end - range.begin);
        // A pattern found in an earlier range keeps its offset there and is not looked for again.
        Find(bytes, sought, FastestScanPath());
        for (std::size_t k = 0; k < N; ++k) {
            if (found[k] == 0 && sought[k].found) {
                found[k] = range.begin + *sought[k].found;
            }
        }
    }
    return found;
}

}  // namespace

// --- the entry points -----------------------------------------------------------------------------

bool CpuSupports(ScanPath path) {
    return path == ScanPath::Sse2 || CpuHasAvx2();
}

ScanPath FastestScanPath() {
    static const ScanPath fastest = CpuSupports(ScanPath::Avx2) ? ScanPath::Avx2 : ScanPath::Sse2;
    return fastest;
}

std::optional<std::size_t> FindHeader(std::span<const std::byte> bytes, const HeaderPattern& pattern,
                                      ScanPath path) {
    Sought sought(pattern);
    Find(bytes, {&sought, 1}, path);
    return sought.found;
}

std::array<std::optional<std::size_t>, 2> FindHeaders(std::span<const std::byte> bytes,
                                                      const HeaderPattern& first, const HeaderPattern& second,
                                                      ScanPath path) {
    std::array<Sought, 2> sought{Sought(first), Sought(second)};
    Find(bytes, sought, path);
    return {sought[0].found, sought[1].found};
}

std::uintptr_t ScanRegion(std::uintptr_t begin, std::size_t size, const HeaderPattern& pattern) {
    return ScanReadable<1>(begin, size, {Sought(pattern)})[0];
}

std::array<std::uintptr_t, 2> ScanRegion(std::uintptr_t begin, std::size_t size, const HeaderPattern& first,
                                         const HeaderPattern& second) {
    return ScanReadable<2>(begin, size, {Sought(first), Sought(second)});
}

// A match never spans an unreadable hole. Each path tests a pattern's anchor and its partner (the
// anchor again when it has none) for 32 candidates at a time with AVX2, or 16 with SSE2.
std::array<std::uintptr_t, 2> ScanImage(std::uintptr_t moduleBase, const HeaderPattern& first,
                                        const HeaderPattern& second) {
    if (moduleBase == 0) {
        return {0, 0};
    }
    return ScanRegion(moduleBase, ModuleImageSize(moduleBase), first, second);
}

}  // namespace game
