// The search by shape. Sections: the cheap tests over the image; reading what a candidate points at;
// the name table's checks; the object table's checks; the search.

#include "game/table_shape.hpp"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#include "game/cpu.hpp"
#include "game/memory.hpp"
#include "game/object_names.hpp"
#include "game/script_functions.hpp"
#include "game/table_locator.hpp"

namespace game {

namespace {

// The image and what its candidates point at are read unchecked: see BRAWLMIX_READS_FOREIGN_MEMORY.
constexpr ReadCheck Unchecked = ReadCheck::Unchecked;

// --- the cheap tests over the image ---------------------------------------------------------------

GameArray HeaderAt(const unsigned char* at) {
    return Read<GameArray, Unchecked>(reinterpret_cast<std::uintptr_t>(at));
}

// The vector tests of a block of 8 words: for each word, whether it can be a header's `data` (the low
// 3 bits and the top 16 clear) and whether its top half can be a `capacity`. A candidate passes them
// when its first word can be data and its second's top half a capacity; the count and a non-null
// data are then tested one candidate at a time, as passing ones are rare (under 1 % of real code).
struct BlockMasks {
    // Bit k (AVX2) or bits 2k and 2k + 1 (SSE2) stand for word k.
    unsigned data;
    unsigned capacity;
};

constexpr std::uint64_t DataMaskBits = 0xFFFF000000000007;
constexpr std::size_t BlockWords = 8;
constexpr std::size_t BlockBytes = BlockWords * 8;
// How far ahead the pass asks for the image: the hardware's own prefetch stops at each page.
constexpr std::size_t PrefetchAhead = 4096;

// Two 32-bit lanes per word: both must pass the data test, the upper one the capacity test.
BRAWLMIX_READS_FOREIGN_MEMORY inline BlockMasks Sse2Masks(const unsigned char* at) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i dataMask = _mm_set1_epi64x(static_cast<long long>(DataMaskBits));
    const __m128i above = _mm_set1_epi32(MinTableCapacity - 1);
    const __m128i below = _mm_set1_epi32(MaxTableCapacity + 1);
    BlockMasks masks{0, 0};
    for (unsigned k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
        const __m128i data = _mm_cmpeq_epi32(_mm_and_si128(v, dataMask), zero);
        const __m128i capacity = _mm_and_si128(_mm_cmpgt_epi32(v, above), _mm_cmpgt_epi32(below, v));
        masks.data |= static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(data))) << (4 * k);
        masks.capacity |= static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(capacity))) << (4 * k);
    }
    return masks;
}

// Bit 2k for each candidate k of the block: its data word here, its capacity word here or, for the
// last, the first of the next block.
inline unsigned Sse2Passing(const BlockMasks& block, const BlockMasks& next) {
    return block.data & (block.data >> 1) & ((block.capacity | next.capacity << 16) >> 3) & 0x5555;
}

BRAWLMIX_AVX2 BRAWLMIX_READS_FOREIGN_MEMORY inline BlockMasks Avx2Masks(const unsigned char* at) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i dataMask = _mm256_set1_epi64x(static_cast<long long>(DataMaskBits));
    const __m256i capacityBits = _mm256_set1_epi64x(static_cast<long long>(0xFFFFFFFF00000000));
    const __m256i above =
        _mm256_set1_epi64x(static_cast<long long>(std::uint64_t{MinTableCapacity - 1} << 32));
    const __m256i below =
        _mm256_set1_epi64x(static_cast<long long>(std::uint64_t{MaxTableCapacity + 1} << 32));
    BlockMasks masks{0, 0};
    for (unsigned k = 0; k < 2; ++k) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 * k));
        const __m256i data = _mm256_cmpeq_epi64(_mm256_and_si256(v, dataMask), zero);
        // The top half alone, as a signed 64-bit number: a negative capacity fails too.
        const __m256i top = _mm256_and_si256(v, capacityBits);
        const __m256i capacity =
            _mm256_and_si256(_mm256_cmpgt_epi64(top, above), _mm256_cmpgt_epi64(below, top));
        masks.data |= static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(data))) << (4 * k);
        masks.capacity |= static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(capacity))) << (4 * k);
    }
    return masks;
}

// Bit k for each candidate k of the block.
inline unsigned Avx2Passing(const BlockMasks& block, const BlockMasks& next) {
    return block.data & ((block.capacity | next.capacity << 8) >> 1) & 0xFF;
}

// The candidates of whole blocks through the vector tests, the rest one by one. `take` tests a
// candidate (a word index) fully.
template <typename Masks, typename Passing, typename Take>
BRAWLMIX_INLINE BRAWLMIX_READS_FOREIGN_MEMORY inline void ShapedWords(const unsigned char* words,
                                                                      std::size_t wordCount,
                                                                      unsigned bitsPerWord, Masks masksOf,
                                                                      Passing passing, const Take& take) {
    const std::size_t blocks = wordCount / BlockWords;
    std::size_t word = 0;
    if (blocks >= 2) {
        BlockMasks block = masksOf(words);
        for (std::size_t b = 1; b < blocks; ++b) {
            const unsigned char* at = words + b * BlockBytes;
            Prefetch(reinterpret_cast<std::uintptr_t>(at) + PrefetchAhead);
            const BlockMasks next = masksOf(at);
            for (unsigned bits = passing(block, next); bits != 0; bits &= bits - 1) {
                take((b - 1) * BlockWords + static_cast<unsigned>(std::countr_zero(bits)) / bitsPerWord);
            }
            block = next;
        }
        word = (blocks - 1) * BlockWords;
    }
    for (; word + 1 < wordCount; ++word) {
        take(word);
    }
}

// Tests a candidate fully and writes down the offset of one that passes, and its header where asked:
// read again later, the scattered headers would each be a cache miss.
struct TakeShaped {
    const unsigned char* words;
    std::size_t skipped;
    std::vector<std::size_t>& offsets;
    std::vector<GameArray>* headers;

    void operator()(std::size_t word) const {
        const GameArray header = HeaderAt(words + word * 8);
        if (HasTableShape(header)) {
            offsets.push_back(skipped + word * 8);
            if (headers != nullptr) {
                headers->push_back(header);
            }
        }
    }
};

BRAWLMIX_AVX2 BRAWLMIX_READS_FOREIGN_MEMORY void Avx2ShapedWords(const unsigned char* words,
                                                                 std::size_t wordCount,
                                                                 const TakeShaped& take) {
    ShapedWords(words, wordCount, 1, Avx2Masks, Avx2Passing, take);
}

void ShapedHeaders(std::span<const std::byte> bytes, std::vector<std::size_t>& offsets,
                   std::vector<GameArray>* headers, ScanPath path) {
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (begin + 7) / 8 * 8;
    const std::uintptr_t end = begin + bytes.size();
    if (first > end || end - first < sizeof(GameArray)) {
        return;
    }
    const auto* words = reinterpret_cast<const unsigned char*>(first);
    const std::size_t wordCount = (end - first) / 8;
    const TakeShaped take{words, first - begin, offsets, headers};
    if (path == ScanPath::Avx2) {
        Avx2ShapedWords(words, wordCount, take);
    } else {
        ShapedWords(words, wordCount, 2, Sse2Masks, Sse2Passing, take);
    }
}

// --- reading what a candidate points at -----------------------------------------------------------
// A candidate's pointers may lead anywhere that can be read, including memory a sanitizer keeps to
// itself: these reads are not checked by it, and every one is bounded by the readable memory first.

struct Elements {
    const GameArray& header;
    const ReadableMemory& readable;

    // All of them readable: a table's elements are one block of the game's memory.
    bool readableWhole() const {
        return readable.holds(header.data, static_cast<std::size_t>(header.count) * TableElementSize);
    }
    std::uintptr_t at(std::int64_t index) const {
        return Read<std::uintptr_t, Unchecked>(header.data +
                                               static_cast<std::uint64_t>(index) * TableElementSize);
    }
    // The first non-null element in [from, to), 0 when there is none.
    std::uintptr_t firstFrom(std::int64_t from, std::int64_t to) const {
        for (std::int64_t i = from; i < to; ++i) {
            if (const std::uintptr_t element = at(i); element != 0) {
                return element;
            }
        }
        return 0;
    }
};

// Index k of `samples` evenly spaced over [from, to): [begin, end) of its stretch.
std::pair<std::int64_t, std::int64_t> Stretch(std::int64_t from, std::int64_t to, std::int64_t k,
                                              std::int64_t samples) {
    const std::int64_t span = to - from;
    return {from + k * span / samples, from + (k + 1) * span / samples};
}

// The text of a candidate's name entry (its pointer may be null), written to `out` (room for
// NameEntry::MaxUnits bytes), each unit handed to `seeUnit`; nullopt where it runs out of readable
// memory or fills the whole entry.
template <typename SeeUnit = IgnoreUnits>
std::optional<std::string_view> EntryText(std::uintptr_t entry, const ReadableMemory& readable, char* out,
                                          SeeUnit seeUnit = {}) {
    if (entry == 0) {
        return std::nullopt;
    }
    const NameText read = ReadNameText<Unchecked>(entry, ReadableUnits(entry, &readable), out, seeUnit);
    return read.terminated ? std::optional(read.text) : std::nullopt;
}

// The name of `index` in the candidate name table; nullopt where it cannot be read.
std::optional<std::string> NameOf(const GameArray& names, std::int32_t index,
                                  const ReadableMemory& readable) {
    if (index < 0 || index >= names.count) {
        return std::nullopt;
    }
    char text[NameEntry::MaxUnits];
    const auto read = EntryText(Elements{names, readable}.at(index), readable, text);
    return read ? std::optional<std::string>(*read) : std::nullopt;
}

bool ObjectReadable(std::uintptr_t object, const ReadableMemory& readable) {
    return object != 0 && readable.holds(object, ObjectReadBytes);
}

// --- the name table's checks ----------------------------------------------------------------------

constexpr std::int64_t FirstNameSamples = 16;
constexpr std::int64_t SpacedNameSamples = 48;
constexpr int NameTextsNeeded = 48;
constexpr std::size_t LongestNameText = NameEntry::MaxUnits - 1;

struct NameTally {
    int texts = 0;
    std::size_t units = 0;
    std::size_t printable = 0;

    void take(std::uintptr_t entry, const ReadableMemory& readable) {
        char out[NameEntry::MaxUnits];
        // By the units as read: one above 0xFF is not printable ASCII, whatever its low byte narrows to.
        std::size_t printableUnits = 0;
        const auto text = EntryText(entry, readable, out, [&printableUnits](char16_t unit) {
            printableUnits += unit >= 0x20 && unit <= 0x7E ? 1 : 0;
        });
        if (!text || text->empty() || text->size() > LongestNameText) {
            return;
        }
        ++texts;
        units += text->size();
        printable += printableUnits;
    }
    bool passes() const { return texts >= NameTextsNeeded && printable * 10 >= units * 9; }
};

// --- the object table's checks --------------------------------------------------------------------

constexpr std::int64_t ObjectSamples = 64;
constexpr int ClassSteps = 4;

// "<class> <outer>...<own>" through the candidate name table; nullopt where a part cannot be read.
std::optional<std::string> FullNameOf(std::uintptr_t object, const GameArray& names,
                                      const ReadableMemory& readable) {
    if (!ObjectReadable(object, readable)) {
        return std::nullopt;
    }
    const auto objectClass = Read<std::uintptr_t, Unchecked>(object + GameObject::ObjectClass);
    if (!ObjectReadable(objectClass, readable)) {
        return std::nullopt;
    }
    auto name = NameOf(names, Read<std::int32_t, Unchecked>(objectClass + GameObject::NameIndex), readable);
    auto own = NameOf(names, Read<std::int32_t, Unchecked>(object + GameObject::NameIndex), readable);
    if (!name || !own) {
        return std::nullopt;
    }
    std::string path = *own;
    std::uintptr_t outer = Read<std::uintptr_t, Unchecked>(object + GameObject::Outer);
    for (std::size_t depth = 0; outer != 0; ++depth) {
        const auto outerName =
            depth < MaxContainerDepth && ObjectReadable(outer, readable)
                ? NameOf(names, Read<std::int32_t, Unchecked>(outer + GameObject::NameIndex), readable)
                : std::nullopt;
        if (!outerName) {
            return std::nullopt;
        }
        path = *outerName + "." + path;
        outer = Read<std::uintptr_t, Unchecked>(outer + GameObject::Outer);
    }
    return *name + " " + path;
}

bool SampledObjectFits(std::uintptr_t object, const GameArray& names, const ReadableMemory& readable) {
    if (!ObjectReadable(object, readable)) {
        return false;
    }
    const auto nameIndex = Read<std::int32_t, Unchecked>(object + GameObject::NameIndex);
    if (nameIndex < 0 || nameIndex >= names.count) {
        return false;
    }
    bool metaClass = false;
    std::uintptr_t objectClass = Read<std::uintptr_t, Unchecked>(object + GameObject::ObjectClass);
    for (int step = 0; step < ClassSteps && !metaClass; ++step) {
        if (!ObjectReadable(objectClass, readable)) {
            return false;
        }
        const auto itsClass = Read<std::uintptr_t, Unchecked>(objectClass + GameObject::ObjectClass);
        metaClass = itsClass == objectClass;
        objectClass = itsClass;
    }
    if (!metaClass) {
        return false;
    }
    std::uintptr_t outer = Read<std::uintptr_t, Unchecked>(object + GameObject::Outer);
    for (std::size_t step = 0; outer != 0; ++step) {
        if (step == MaxContainerDepth || !ObjectReadable(outer, readable)) {
            return false;
        }
        outer = Read<std::uintptr_t, Unchecked>(outer + GameObject::Outer);
    }
    return true;
}

constexpr std::string_view RefillPoolFunction = "Function TAGame.ItemPoolCycle_TA.RefillPool";
constexpr std::string_view GiveItemFunction = "Function TAGame.ItemPoolCycle_TA.GiveItem";

// --- the search -----------------------------------------------------------------------------------

struct Candidate {
    std::uintptr_t address;
    GameArray header;
};

// The candidates of the readable ranges whose elements can all be read, those over one `data` side by
// side, the largest count first. Few are left after the readability test: they are told apart one by
// one.
std::vector<Candidate> Candidates(std::span<const AddressRange> ranges, const ReadableMemory& readable) {
    std::vector<Candidate> candidates;
    std::vector<std::size_t> offsets;
    std::vector<GameArray> headers;
    for (const AddressRange& range : ranges) {
        offsets.clear();
        headers.clear();
        ShapedHeaders({reinterpret_cast<const std::byte*>(range.begin), range.end - range.begin}, offsets,
                      &headers, FastestScanPath());
        for (std::size_t k = 0; k < offsets.size(); ++k) {
            if (Elements{headers[k], readable}.readableWhole()) {
                candidates.push_back({range.begin + offsets[k], headers[k]});
            }
        }
    }
    // A table only grows: of the headers over one `data`, the one with the largest count is the live
    // one, and a stale copy with a smaller count (lower or higher in the image) must not hide it.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.header.data != b.header.data) {
            return a.header.data < b.header.data;
        }
        return a.header.count != b.header.count ? a.header.count > b.header.count : a.address < b.address;
    });
    return candidates;
}

// The one passing table's header (0 unless exactly one table passed), and how many tables passed. Of
// the headers over one `data`, which count as one table, the first that passes is taken: the one with
// the largest count, the lowest of those with the same count.
template <typename Passes>
ShapeVerdict Pick(const std::vector<Candidate>& candidates, const Passes& passes) {
    ShapeVerdict verdict{0, 0};
    for (auto table = candidates.begin(); table != candidates.end();) {
        const std::uint64_t data = table->header.data;
        const auto end = std::find_if(table, candidates.end(),
                                      [data](const Candidate& c) { return c.header.data != data; });
        if (const auto live = std::find_if(table, end, passes); live != end) {
            verdict.header = live->address;
            ++*verdict.passed;
        }
        table = end;
    }
    if (*verdict.passed != 1) {
        verdict.header = 0;
    }
    return verdict;
}

}  // namespace

void FindShapedHeaders(std::span<const std::byte> bytes, std::vector<std::size_t>& offsets, ScanPath path) {
    ShapedHeaders(bytes, offsets, nullptr, path);
}

// Of 64 sampled entries (the first 16, then the first non-null at or after each of 48 evenly spaced
// indices, before the next), at least 48 are texts of 1 to 1,023 units, at least 90 % of their units
// printable ASCII.
bool IsNameTable(const GameArray& header, const ReadableMemory& readable) {
    const Elements elements{header, readable};
    if (!HasTableShape(header) || !elements.readableWhole()) {
        return false;
    }
    char first[NameEntry::MaxUnits];
    if (EntryText(elements.at(0), readable, first) != "None") {
        return false;
    }
    NameTally tally;
    const std::int64_t count = header.count;
    for (std::int64_t i = 0; i < std::min(FirstNameSamples, count); ++i) {
        tally.take(elements.at(i), readable);
    }
    if (count > FirstNameSamples) {
        for (std::int64_t k = 0; k < SpacedNameSamples; ++k) {
            const auto [from, to] = Stretch(FirstNameSamples, count, k, SpacedNameSamples);
            tally.take(elements.firstFrom(from, to), readable);
        }
    }
    return tally.passes();
}

// Each of 64 sampled objects (the first non-null at or after each evenly spaced index, before the next)
// has a name index within `names`, a class whose chain of classes reaches one that is its own class
// within 4 steps, and an outer chain that ends within 64 steps.
bool LooksLikeObjectTable(const GameArray& header, const GameArray& names, const ReadableMemory& readable) {
    const Elements elements{header, readable};
    if (!HasTableShape(header) || !elements.readableWhole() || !HasTableShape(names) ||
        !Elements{names, readable}.readableWhole()) {
        return false;
    }
    if (FullNameOf(elements.at(0), names, readable) != "Class Core.Config_ORS") {
        return false;
    }
    for (std::int64_t k = 0; k < ObjectSamples; ++k) {
        const auto [from, to] = Stretch(0, header.count, k, ObjectSamples);
        const std::uintptr_t object = elements.firstFrom(from, to);
        if (object != 0 && !SampledObjectFits(object, names, readable)) {
            return false;
        }
    }
    return true;
}

bool HoldsGrantFunctions(std::uintptr_t objectHeader, std::uintptr_t nameHeader,
                         std::shared_ptr<const ReadableMemory> readable) {
    const LocatedTables tables{objectHeader, nameHeader, std::move(readable)};
    ScriptFunctionMap functions;
    const std::string_view wanted[] = {RefillPoolFunction, GiveItemFunction};
    const std::vector<std::uintptr_t> found = FindScriptFunctions(functions, tables, wanted);
    return found[0] != 0 && found[1] != 0;
}

// The name table first, then, with exactly one name table (given or found), the object table.
ShapeSearch SearchByShape(std::span<const AddressRange> ranges, std::uintptr_t objectHeader,
                          std::uintptr_t nameHeader, const std::shared_ptr<const ReadableMemory>& readable) {
    ShapeSearch found;
    found.objects.header = objectHeader;
    found.names.header = nameHeader;
    if (objectHeader != 0 && nameHeader != 0) {
        return found;
    }
    const std::vector<Candidate> candidates = Candidates(ranges, *readable);
    if (nameHeader == 0) {
        found.names = Pick(candidates, [&](const Candidate& c) { return IsNameTable(c.header, *readable); });
    }
    if (objectHeader == 0 && found.names.header != 0) {
        const GameArray names = HeaderAt(reinterpret_cast<const unsigned char*>(found.names.header));
        found.objects = Pick(candidates, [&](const Candidate& c) {
            return c.header.data != names.data && LooksLikeObjectTable(c.header, names, *readable) &&
                   HoldsGrantFunctions(c.address, found.names.header, readable);
        });
    }
    return found;
}

}  // namespace game
