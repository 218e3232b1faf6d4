#include "game/image_scan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "game/image.hpp"
#include "tests/support/byte_scan_reference.hpp"
#include "tests/support/cpu_reading.hpp"
#include "tests/support/pages.hpp"
#include "tests/support/plant_pattern.hpp"
#include "tests/support/platform.hpp"

namespace game {

// Listed by CTest under its name, not as a dump of its bytes.
void PrintTo(ScanPath path, std::ostream* out) {
    *out << (path == ScanPath::Avx2 ? "Avx2" : "Sse2");
}

}  // namespace game

namespace {

using game::HeaderPattern;
using game::NameTablePattern;
using game::ObjectTablePattern;

using testing_support::Access;
using testing_support::Pages;
using testing_support::PlantPattern;
using Bytes = std::vector<std::byte>;

// Writes the pattern's bytes at `offset`, as far as `bytes` reaches, the free ones set to `freeByte`.
void Plant(Bytes& bytes, std::size_t offset, const HeaderPattern& pattern, std::uint8_t freeByte = 0) {
    if (offset < bytes.size()) {
        PlantPattern(bytes.data() + offset, pattern, freeByte, 0,
                     std::min(HeaderPattern::Length, bytes.size() - offset));
    }
}

// Every test of FindHeader runs on each vector path this CPU runs.
class FindHeader : public testing::TestWithParam<game::ScanPath> {
protected:
    void SetUp() override {
        if (!game::CpuSupports(GetParam())) {
            GTEST_SKIP() << "this CPU does not run the path";
        }
    }

    std::optional<std::size_t> Find(std::span<const std::byte> bytes, const HeaderPattern& pattern) const {
        return game::FindHeader(bytes, pattern, GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Paths, FindHeader, testing::Values(game::ScanPath::Sse2, game::ScanPath::Avx2),
                         [](const auto& path) { return testing::PrintToString(path.param); });

// The scan takes AVX2 exactly where the CPU and the system run it: never an instruction that would end
// the game at load, never SSE2 where AVX2 runs. The no-avx2 tests run this also on an emulated CPU
// without AVX2, and one of them looks for the line this prints.
TEST(ScanPath, IsAvx2ExactlyWhereTheCpuRunsIt) {
    const bool avx2 = testing_support::CpuRunsAvx2();
    std::printf("CPUID: AVX2 %s\n", avx2 ? "runs" : "does not run");
    EXPECT_TRUE(game::CpuSupports(game::ScanPath::Sse2));
    EXPECT_EQ(game::CpuSupports(game::ScanPath::Avx2), avx2);
    EXPECT_EQ(game::FastestScanPath(), avx2 ? game::ScanPath::Avx2 : game::ScanPath::Sse2);
}

TEST(HeaderPattern, PinsTheMaskedBytesOfTheSupportedBuild) {
    const std::uint8_t objectBytes[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x00, 0x46, 0xE5, 0x02, 0x00};
    const std::uint8_t nameBytes[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x35, 0x25, 0x02, 0x00};
    for (std::size_t i = 0; i < HeaderPattern::Length; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ObjectTablePattern.fixed(i), game::HeaderMask[i] == 'x');
        EXPECT_EQ(NameTablePattern.fixed(i), game::HeaderMask[i] == 'x');
        EXPECT_EQ(ObjectTablePattern.value(i), objectBytes[i]);
        EXPECT_EQ(NameTablePattern.value(i), nameBytes[i]);
    }
    EXPECT_EQ(game::HeaderMask, "??????xx??xxxxxx");
    // The scan looks first for a byte that is rare in machine code, not for the zeros.
    EXPECT_EQ(ObjectTablePattern.anchor(), 13u);
    EXPECT_EQ(NameTablePattern.anchor(), 12u);
    // And beside it the neighbour that makes the rarest pair: bytes 12 and 13 of both.
    EXPECT_EQ(ObjectTablePattern.partner(), 12u);
    EXPECT_EQ(NameTablePattern.partner(), 13u);
}

TEST(HeaderPattern, APatternWithOneFixedByteHasNoPartner) {
    const std::uint8_t values[HeaderPattern::Length] = {0x46};
    const HeaderPattern one("x???????????????", values);
    EXPECT_EQ(one.anchor(), 0u);
    EXPECT_EQ(one.partner(), HeaderPattern::Length);
}

struct ScanCase {
    const char* what;
    std::size_t size;
    std::vector<std::size_t> planted;
    std::optional<std::size_t> expected;
};

TEST_P(FindHeader, FindsTheFirstWholeMatchInTheRegion) {
    const ScanCase cases[] = {
        {"at the base", 64, {0}, 0},
        {"ending on the last byte", 64, {48}, 48},
        {"running past the end", 64, {52}, std::nullopt},
        {"two occurrences: the lower", 96, {70, 20}, 20},
        {"a region smaller than a header", 15, {0}, std::nullopt},
        {"exactly one header long", 16, {0}, 0},
        {"nothing planted", 64, {}, std::nullopt},
    };
    for (const HeaderPattern* pattern : {&ObjectTablePattern, &NameTablePattern}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            Bytes bytes(c.size, std::byte{0xCC});
            for (const std::size_t offset : c.planted) {
                Plant(bytes, offset, *pattern, 0x5A);
            }
            EXPECT_EQ(Find(bytes, *pattern), c.expected);
            EXPECT_EQ(reference::ByteScan(bytes, *pattern), c.expected);
        }
    }
}

TEST_P(FindHeader, TriesTheNextAddressAfterAFailedCandidate) {
    // The candidate at 10 matches its bytes 0 to 11 (the real header's free bytes 8 and 9 hold
    // "02 00") and fails at byte 12; the real header starts two bytes later, inside it.
    Bytes bytes(64, std::byte{0x00});
    Plant(bytes, 12, ObjectTablePattern);
    bytes[12 + 8] = std::byte{0x02};
    bytes[12 + 9] = std::byte{0x00};
    ASSERT_EQ(reference::ByteScan(bytes, ObjectTablePattern), 12u);
    EXPECT_EQ(Find(bytes, ObjectTablePattern), 12u);
}

TEST_P(FindHeader, FreeBytesMayHoldAnythingPinnedOnesMayNot) {
    struct Change {
        std::size_t byte;
        std::uint8_t value;
        bool stillMatches;
    };
    const Change changes[] = {
        {0, 0xFF, true},  {5, 0xFF, true},   {8, 0xFF, true},   {9, 0xFF, true},   {6, 0x01, false},
        {7, 0x80, false}, {10, 0x03, false}, {11, 0x01, false}, {12, 0x47, false}, {15, 0x01, false},
    };
    for (const HeaderPattern* pattern : {&ObjectTablePattern, &NameTablePattern}) {
        for (const auto& change : changes) {
            SCOPED_TRACE(change.byte);
            Bytes bytes(40, std::byte{0xCC});
            Plant(bytes, 8, *pattern);
            bytes[8 + change.byte] = std::byte{change.value};
            EXPECT_EQ(Find(bytes, *pattern).has_value(), change.stillMatches);
        }
    }
}

TEST_P(FindHeader, FindsAHeaderAtEveryOffsetOfASmallRegion) {
    for (const HeaderPattern* pattern : {&ObjectTablePattern, &NameTablePattern}) {
        for (std::size_t size = 0; size <= 48; ++size) {
            for (std::size_t offset = 0; offset < 48; ++offset) {
                Bytes bytes(size, std::byte{0x02});
                Plant(bytes, offset, *pattern, 0xE5);
                ASSERT_EQ(Find(bytes, *pattern), reference::ByteScan(bytes, *pattern))
                    << "size " << size << " offset " << offset;
            }
        }
    }
}

// Random regions full of near misses, and random patterns, against the byte-by-byte algorithm: each
// pattern alone, and two looked for in one pass. The regions span several vector blocks.
TEST_P(FindHeader, AgreesWithTheByteByByteAlgorithm) {
    std::mt19937 random(7);
    const std::uint8_t alphabet[] = {0x00, 0x01, 0x02, 0x25, 0x35, 0x46, 0xE5, 0xCC};
    const auto randomByte = [&] { return alphabet[random() % std::size(alphabet)]; };
    const auto randomPattern = [&] {
        std::string mask(HeaderPattern::Length, '?');
        std::uint8_t values[HeaderPattern::Length];
        for (std::size_t i = 0; i < HeaderPattern::Length; ++i) {
            // Now and then only one byte or none is pinned.
            mask[i] = random() % (random() % 8 == 0 ? 12 : 3) == 0 ? 'x' : '?';
            values[i] = randomByte();
        }
        return HeaderPattern(mask, values);
    };
    for (int round = 0; round < 3000; ++round) {
        const HeaderPattern first = round % 3 == 0 ? randomPattern() : ObjectTablePattern;
        const HeaderPattern second = round % 5 == 0 ? randomPattern() : NameTablePattern;
        Bytes bytes(random() % 700);
        for (auto& byte : bytes) {
            byte = std::byte{randomByte()};
        }
        // Headers with one pinned byte off, and now and then a real one.
        for (int miss = 0; miss < 6 && bytes.size() >= HeaderPattern::Length; ++miss) {
            const std::size_t offset = random() % (bytes.size() - HeaderPattern::Length + 1);
            Plant(bytes, offset, miss % 2 == 0 ? first : second, randomByte());
            if (random() % 4 != 0) {
                bytes[offset + random() % HeaderPattern::Length] = std::byte{randomByte()};
            }
        }
        const auto expectedFirst = reference::ByteScan(bytes, first);
        const auto expectedSecond = reference::ByteScan(bytes, second);
        ASSERT_EQ(Find(bytes, first), expectedFirst) << "round " << round;
        const auto both = game::FindHeaders(bytes, first, second, GetParam());
        ASSERT_EQ(both[0], expectedFirst) << "round " << round;
        ASSERT_EQ(both[1], expectedSecond) << "round " << round;
    }
}

// The vector loads stay inside the region: one that ends right before an unreadable page, or begins
// right after one, is read to its edge and no further, on every size around the block sizes.
TEST_P(FindHeader, ReadsNothingOutsideTheRegion) {
    // Every candidate passes this pattern's pair (its last two bytes) and fails on its first byte, so
    // the scan tests each one up to the last byte of the region.
    const std::uint8_t values[HeaderPattern::Length] = {0x00, 0, 0, 0, 0, 0, 0,    0,
                                                        0,    0, 0, 0, 0, 0, 0x02, 0x02};
    const HeaderPattern passesEverywhere("x?????????????xx", values);
    ASSERT_EQ(passesEverywhere.anchor(), 14u);
    Pages pages(3);
    pages.protect(0, Access::None);
    pages.protect(2, Access::None);
    const std::size_t page = Pages::PageSize();
    for (std::size_t size = 0; size <= 400; ++size) {
        std::byte* const low = pages.page(1);
        std::byte* const high = pages.page(2) - size;
        std::fill(low, low + page, std::byte{0x02});
        ASSERT_EQ(Find({high, size}, passesEverywhere), std::nullopt) << "size " << size;
        ASSERT_EQ(Find({low, size}, passesEverywhere), std::nullopt) << "size " << size;
        if (size >= HeaderPattern::Length) {
            PlantPattern(high + size - HeaderPattern::Length, ObjectTablePattern);
            PlantPattern(low, NameTablePattern);
        }
        const std::optional<std::size_t> last =
            size >= HeaderPattern::Length ? std::optional(size - HeaderPattern::Length) : std::nullopt;
        const std::optional<std::size_t> first =
            size >= HeaderPattern::Length ? std::optional(0) : std::nullopt;
        ASSERT_EQ(Find({high, size}, ObjectTablePattern), last) << "size " << size;
        ASSERT_EQ(Find({low, size}, NameTablePattern), first) << "size " << size;
        const auto both = game::FindHeaders({high, size}, ObjectTablePattern, NameTablePattern, GetParam());
        ASSERT_EQ(both[0], last) << "size " << size;
    }
}

// --- readability ----------------------------------------------------------------------------------

TEST(ScanRegion, SkipsAnUnreadablePageAndFindsTheHeaderAfterIt) {
    // Page 2 is a hole. A header split around it, and one running into it, must not be found (and
    // must not fault); the first whole one lies after it. Page 4 is read-only: still scanned.
    Pages pages(5);
    const std::size_t page = Pages::PageSize();
    PlantPattern(pages.page(2) - 8, ObjectTablePattern, 0, 0, 8);
    PlantPattern(pages.page(3) - 8, ObjectTablePattern, 0, 8, 16);
    PlantPattern(pages.page(2) - 12, NameTablePattern, 0, 0, 12);
    PlantPattern(pages.page(4) + 100, ObjectTablePattern);
    PlantPattern(pages.page(3) + 40, NameTablePattern);
    pages.protect(2, Access::None);
    pages.protect(4, Access::Read);

    EXPECT_EQ(game::ReadableRanges(pages.address(0), pages.address(0) + pages.size()),
              (std::vector<game::AddressRange>{{pages.address(0), pages.address(2)},
                                               {pages.address(3), pages.address(0) + pages.size()}}));
    EXPECT_EQ(game::ScanRegion(pages.address(0), pages.size(), ObjectTablePattern), pages.address(4) + 100);
    EXPECT_EQ(game::ScanRegion(pages.address(0), pages.size(), NameTablePattern), pages.address(3) + 40);
    // The region's own bounds hold too: a part of a page is a region of its own.
    EXPECT_EQ(game::ScanRegion(pages.address(4), 100 + 15, ObjectTablePattern), 0u);
    EXPECT_EQ(game::ScanRegion(pages.address(4) + 1, page - 1, ObjectTablePattern), pages.address(4) + 100);
}

// Bounds inside pages: the readable ranges begin and end where the region does, not at its pages.
TEST(ReadableRanges, StartAndEndAtTheRegionsOwnBoundsInsidePages) {
    Pages pages(3);
    pages.protect(1, Access::None);
    const std::uintptr_t first = pages.address(0);
    const std::uintptr_t last = pages.address(2);
    struct Case {
        std::uintptr_t begin;
        std::uintptr_t end;
        std::vector<game::AddressRange> readable;
    };
    const Case cases[] = {
        {first + 100, last + 200, {{first + 100, pages.address(1)}, {last, last + 200}}},
        {first + 1, first + 17, {{first + 1, first + 17}}},
        {pages.address(1) + 8, last + 1, {{last, last + 1}}},
        {last + 4000, last + Pages::PageSize(), {{last + 4000, last + Pages::PageSize()}}},
        {pages.address(1) + 1, last - 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.begin - first);
        EXPECT_EQ(game::ReadableRanges(c.begin, c.end), c.readable);
    }
    // A header at the start of a page lies outside a region that begins one byte later.
    PlantPattern(pages.page(2), ObjectTablePattern);
    EXPECT_EQ(game::ScanRegion(last + 1, Pages::PageSize() - 1, ObjectTablePattern), 0u);
    EXPECT_EQ(game::ScanRegion(last, Pages::PageSize(), ObjectTablePattern), last);
}

TEST(ScanRegion, FindsAHeaderThatTouchesAnUnreadablePage) {
    struct Case {
        const char* what;
        std::vector<std::size_t> holes;
        std::size_t page;          // the header lies at the start of this page,
        std::ptrdiff_t shift = 0;  // moved by this many bytes
    };
    const std::ptrdiff_t back = -static_cast<std::ptrdiff_t>(HeaderPattern::Length);
    const Case cases[] = {
        {"right after a hole", {1}, 2},
        {"ending right before a hole", {2}, 2, back},
        {"between two holes", {1, 3}, 2},
        {"after a region that begins with holes", {0, 1}, 2},
        {"before a region that ends in a hole", {3}, 3, back},
    };
    for (const HeaderPattern* pattern : {&ObjectTablePattern, &NameTablePattern}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            Pages pages(4);
            std::byte* const header = pages.page(c.page) + c.shift;
            PlantPattern(header, *pattern);
            for (const std::size_t hole : c.holes) {
                pages.protect(hole, Access::None);
            }
            EXPECT_EQ(game::ScanRegion(pages.address(0), pages.size(), *pattern),
                      reinterpret_cast<std::uintptr_t>(header));
        }
    }
}

TEST(ScanImage, ANullBaseOrAnAddressThatIsNoModuleFindsNothing) {
    Pages pages(1);
    PlantPattern(pages.page(0), ObjectTablePattern);
    const std::array<std::uintptr_t, 2> nothing{0, 0};
    EXPECT_EQ(game::ScanImage(0, ObjectTablePattern, NameTablePattern), nothing);
    EXPECT_EQ(game::ModuleImageSize(pages.address(0)), 0u);
    EXPECT_EQ(game::ScanImage(pages.address(0), ObjectTablePattern, NameTablePattern), nothing);
}

int GlobalOfThisExecutable = 1;

TEST(MainImage, SpansThisExecutablesCodeAndData) {
    const std::uintptr_t base = game::MainModuleBase();
    ASSERT_NE(base, 0u);
    const std::string_view magic = testing_support::ExecutableMagic();
    EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(base), magic.data(), magic.size()), 0);
    const std::size_t size = game::ModuleImageSize(base);
    const auto inside = [&](const void* address) {
        const auto at = reinterpret_cast<std::uintptr_t>(address);
        return at >= base && at < base + size;
    };
    EXPECT_TRUE(inside(&GlobalOfThisExecutable));
    EXPECT_TRUE(inside(reinterpret_cast<const void*>(&Plant)));
    // An address inside the image is no module's base.
    for (const std::uintptr_t within : {base + 1, base + 16, base + 4096, base + size / 2,
                                        reinterpret_cast<std::uintptr_t>(&GlobalOfThisExecutable)}) {
        EXPECT_EQ(game::ModuleImageSize(within), 0u) << within - base;
        EXPECT_EQ(game::ScanImage(within, ObjectTablePattern, NameTablePattern),
                  (std::array<std::uintptr_t, 2>{0, 0}))
            << within - base;
    }
    const auto ranges = game::ReadableRanges(base, base + size);
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.front().begin, base);
    EXPECT_LE(ranges.back().end, base + size);
}

}  // namespace
