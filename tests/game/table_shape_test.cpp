#include "game/table_shape.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "game/image.hpp"
#include "game/memory.hpp"
#include "sandbox/simgame/world.hpp"
#include "tests/support/pages.hpp"
#include "tests/support/shape_reference.hpp"

namespace {

using testing_support::Access;
using testing_support::Pages;

struct Header {
    std::uint64_t data;
    std::int32_t count;
    std::int32_t capacity;
};

// Headers that pass, at the edges of each test, and those that miss one test by one step.
const Header Planted[] = {
    {0x10000, 1, 4096},
    {0xFFFFFFFFFFF8, 16777215, 16777216},
    {0x7FF012345678, 200000, 260945},
    {0, 10, 5000},                // no data
    {0x10004, 10, 5000},          // data not 8-aligned
    {0x1000000000000, 10, 5000},  // data at 2^48
    {0x10000, 0, 5000},           // no count
    {0x10000, -1, 5000},          // a negative count
    {0x10000, 5000, 5000},        // count = capacity
    {0x10000, 10, 4095},          // capacity too small
    {0x10000, 10, 16777217},      // capacity too large
    {0x10000, 10, -5000},         // a negative capacity
    {0x10000FFFF0000, 10, 5000},  // data above 2^48 by its top bits only
};

void Put(std::vector<std::byte>& bytes, std::size_t offset, const Header& header) {
    if (offset + sizeof header <= bytes.size()) {
        std::memcpy(bytes.data() + offset, &header, sizeof header);
    }
}

// Each vector path that this CPU runs; a path it does not run is skipped.
class FindShapedHeaders : public ::testing::TestWithParam<game::ScanPath> {
protected:
    void SetUp() override {
        if (!game::CpuSupports(GetParam())) {
            GTEST_SKIP() << "this CPU does not run the path";
        }
    }
    std::vector<std::size_t> found(std::span<const std::byte> bytes) const {
        std::vector<std::size_t> offsets;
        game::FindShapedHeaders(bytes, offsets, GetParam());
        return offsets;
    }
};

TEST_P(FindShapedHeaders, FindsWhatThePlainTestsFindOnRandomImages) {
    std::mt19937 random(20261219);
    for (int image = 0; image < 400; ++image) {
        SCOPED_TRACE(image);
        std::vector<std::byte> buffer(std::uniform_int_distribution<std::size_t>(0, 2048)(random) + 16);
        for (auto& b : buffer) {
            // Mostly zero, as data is: random bytes alone would almost never pass.
            b = random() % 4 == 0 ? std::byte(random()) : std::byte{0};
        }
        const int planted = std::uniform_int_distribution<int>(0, 24)(random);
        for (int i = 0; i < planted; ++i) {
            const std::size_t offset = std::uniform_int_distribution<std::size_t>(0, buffer.size())(random);
            Put(buffer, offset, Planted[random() % std::size(Planted)]);
        }
        // A span that starts anywhere: candidates are the 8-aligned addresses, not offsets.
        const std::size_t skip = random() % 16;
        const std::span<const std::byte> bytes(buffer.data() + std::min(skip, buffer.size()),
                                               buffer.size() - std::min(skip, buffer.size()));
        EXPECT_EQ(found(bytes), reference::ShapedHeaders(bytes));
    }
}

TEST_P(FindShapedHeaders, EachPlantedHeaderAtEveryOffsetOfASmallImage) {
    alignas(16) std::byte storage[160];
    for (const Header& header : Planted) {
        for (std::size_t offset = 0; offset + sizeof header <= sizeof storage; ++offset) {
            std::memset(storage, 0, sizeof storage);
            std::memcpy(storage + offset, &header, sizeof header);
            EXPECT_EQ(found(storage), reference::ShapedHeaders(storage)) << offset;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, FindShapedHeaders,
                         ::testing::Values(game::ScanPath::Sse2, game::ScanPath::Avx2),
                         [](const ::testing::TestParamInfo<game::ScanPath>& param) {
                             return param.param == game::ScanPath::Avx2 ? "Avx2" : "Sse2";
                         });

// A world whose tables the patterns do not find, and pages to copy its headers and elements into.
class SearchByShape : public ::testing::Test {
protected:
    static game::GameArray HeaderAt(std::uintptr_t address) { return game::Read<game::GameArray>(address); }

    std::shared_ptr<const game::ReadableMemory> readableNow() const {
        return std::make_shared<const game::ReadableMemory>(game::ReadableMemory::Now());
    }

    sandbox::World world{{.build = sandbox::GameBuild::Patched, .size = sandbox::WorldSize::Small}};
    const game::GameArray objects = HeaderAt(world.objectHeaderAddress());
    const game::GameArray names = HeaderAt(world.nameHeaderAddress());
};

TEST_F(SearchByShape, ReadsAroundAHoleInTheImageAndFindsAHeaderInItsLast16Bytes) {
    // The image: four pages, the second unreadable.
    Pages image(4);
    std::memset(image.page(0), 0, image.size());
    image.protect(1, Access::None);
    const std::uintptr_t objectHeader = image.address(2);
    const std::uintptr_t nameHeader = image.address(4) - sizeof(game::GameArray);
    game::Write(objectHeader, objects);
    game::Write(nameHeader, names);
    const std::vector<game::AddressRange> ranges = game::ReadableRanges(image.address(0), image.address(4));
    ASSERT_EQ(ranges.size(), 2u);

    const game::ShapeSearch found = game::SearchByShape(ranges, 0, 0, readableNow());
    EXPECT_EQ(found.objects.header, objectHeader);
    EXPECT_EQ(found.names.header, nameHeader);
    EXPECT_EQ(found.objects.passed, 1);
    EXPECT_EQ(found.names.passed, 1);
}

TEST_F(SearchByShape, HeadersOverTheSameElementsAreOneTableAndTwoTablesAreNone) {
    Pages image(1);
    std::memset(image.page(0), 0, image.size());
    const auto at = [&](std::size_t header) { return image.address(0) + header * sizeof(game::GameArray); };
    game::Write(at(1), names);
    game::Write(at(3), objects);
    game::Write(at(5), names);
    const std::vector<game::AddressRange> ranges = {{image.address(0), image.address(1)}};
    game::ShapeSearch found = game::SearchByShape(ranges, 0, 0, readableNow());
    EXPECT_EQ(found.names.header, at(1));
    EXPECT_EQ(found.names.passed, 1);
    EXPECT_EQ(found.objects.header, at(3));

    // A second name table, over a copy of the elements.
    const std::vector<std::uintptr_t> copy = world.memory().nameElements();
    game::Write(at(7),
                game::GameArray{reinterpret_cast<std::uint64_t>(copy.data()), names.count, names.capacity});
    found = game::SearchByShape(ranges, 0, 0, readableNow());
    EXPECT_EQ(found.names.header, 0u);
    EXPECT_EQ(found.names.passed, 2);
    EXPECT_EQ(found.objects.header, 0u);
    EXPECT_EQ(found.objects.passed, std::nullopt);
    // With the name table given, as its pattern would give it, only the objects are searched.
    found = game::SearchByShape(ranges, 0, at(1), readableNow());
    EXPECT_EQ(found.objects.header, at(3));
    EXPECT_EQ(found.objects.passed, 1);
}

TEST_F(SearchByShape, ACandidateWhoseElementsRunIntoAnUnreadablePageFails) {
    const std::size_t page = Pages::PageSize();
    for (const game::GameArray* table : {&names, &objects}) {
        const std::size_t bytes = static_cast<std::size_t>(table->count) * game::TableElementSize;
        Pages pages(bytes / page + 2);
        const std::size_t last = pages.size() / page - 1;
        pages.protect(last, Access::None);
        // All elements but the last 16 fit before the unreadable page.
        const std::size_t fitting = static_cast<std::size_t>(table->count) - 16;
        const std::uintptr_t copy = pages.address(last) - fitting * game::TableElementSize;
        std::memcpy(reinterpret_cast<void*>(copy), reinterpret_cast<const void*>(table->data),
                    fitting * game::TableElementSize);
        game::GameArray running = *table;
        running.data = copy;
        game::GameArray fits = running;
        fits.count = static_cast<std::int32_t>(fitting);
        const auto readable = readableNow();
        if (table == &names) {
            EXPECT_FALSE(game::IsNameTable(running, *readable));
            EXPECT_TRUE(game::IsNameTable(fits, *readable));
            // Nor is anything read through it as the name table of objects.
            EXPECT_FALSE(game::LooksLikeObjectTable(objects, running, *readable));
        } else {
            EXPECT_FALSE(game::LooksLikeObjectTable(running, names, *readable));
            EXPECT_TRUE(game::LooksLikeObjectTable(fits, names, *readable));
        }
    }
}

}  // namespace
