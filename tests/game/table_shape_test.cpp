#include "game/table_shape.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/image.hpp"
#include "game/memory.hpp"
#include "sandbox/simgame/world.hpp"
#include "tests/support/mini_world.hpp"
#include "tests/support/pages.hpp"
#include "tests/support/shape_reference.hpp"

namespace {

using testing_support::Access;
using testing_support::MiniWorld;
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

// A "None" and 4,999 slots of one 10-unit text, `printable` of its units printable ASCII: of the 64
// texts sampled (the "None" and 63 of the others) 90 % of the units must be printable, which 9 of 10
// are and 8 of 10 are not. The printable ones are spaces and tildes, the ends of the range.
TEST(IsNameTable, RefusesSampledTextsUnderNinetyPercentPrintable) {
    struct Case {
        const char* what;
        char16_t other;
        int printable;
        bool passes;
    };
    const Case cases[] = {
        {"all printable", u' ', 10, true},
        {"9 of 10, a control unit", 0x1F, 9, true},
        {"8 of 10, a control unit", 0x1F, 8, false},
        {"8 of 10, DEL", 0x7F, 8, false},
        {"8 of 10, a unit beyond ASCII", 0x00E9, 8, false},
        {"8 of 10, one whose low byte is printable", 0x0141, 8, false},
        {"binary", 0x01, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox::GameMemory memory(1 << 14, 1 << 12);
        std::u16string units;
        for (int i = 0; i < 10; ++i) {
            units.push_back(i < c.printable ? (i % 2 == 0 ? u' ' : u'~') : c.other);
        }
        std::vector<std::uintptr_t> slots(5000, memory.writeName(units));
        slots[0] = memory.writeName(u"None");
        const game::GameArray header{reinterpret_cast<std::uint64_t>(slots.data()), 5000, 8192};
        EXPECT_EQ(game::IsNameTable(header, game::ReadableMemory::Now()), c.passes);
    }
}

// A small object table all of whose objects are sampled; one object's chain of classes is the case's:
// it must reach a class that is its own class within 4 steps.
TEST(LooksLikeObjectTable, RefusesAnObjectWhoseClassesDoNotReachAClassOfItsOwnWithinFourSteps) {
    struct Case {
        const char* what;
        int classes;     // in the chain, each the class of the one before
        bool lastIsOwn;  // whether the last is its own class; else it is the first's class
        bool passes;
    };
    const Case cases[] = {
        {"its class is its own class", 1, true, true},
        {"the fourth class is its own", 4, true, true},
        {"the fifth class is its own", 5, true, false},
        {"two classes, each the other's", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniWorld world;
        std::vector<std::uintptr_t> chain;
        for (int i = 0; i < c.classes; ++i) {
            chain.push_back(world.add("Class" + std::to_string(i), world.core, 0));
        }
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const std::uintptr_t itsClass =
                i + 1 < chain.size() ? chain[i + 1] : (c.lastIsOwn ? chain[i] : chain[0]);
            game::Write(chain[i] + game::GameObject::ObjectClass, itsClass);
        }
        world.add("Thing", world.core, chain[0]);
        const auto& objects = world.memory.objectElements();
        const auto& names = world.memory.nameElements();
        const game::GameArray objectHeader{reinterpret_cast<std::uint64_t>(objects.data()),
                                           static_cast<std::int32_t>(objects.size()), 5000};
        const game::GameArray nameHeader{reinterpret_cast<std::uint64_t>(names.data()),
                                         static_cast<std::int32_t>(names.size()), 5000};
        EXPECT_EQ(game::LooksLikeObjectTable(objectHeader, nameHeader, game::ReadableMemory::Now()),
                  c.passes);
    }
}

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
    // And a stale copy of the first, with a smaller count: still two tables.
    game::Write(at(9), game::GameArray{names.data, names.count / 2, names.capacity});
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

// An object table that passes every other check but holds only one of RefillPool and GiveItem, alone in
// the image or beside the real table: the plugin could not work with it, so it is not a table found.
TEST_F(SearchByShape, AnObjectTableWithoutBothGrantFunctionsIsRefused) {
    const std::vector<std::uintptr_t>& slots = world.memory().objectElements();
    const auto indexOf = [&](std::uintptr_t object) {
        return static_cast<std::size_t>(std::find(slots.begin(), slots.end(), object) - slots.begin());
    };
    const std::size_t giveItem = indexOf(world.giveItemFunction());
    const std::size_t refill = indexOf(world.refillPoolFunction());
    ASSERT_LT(giveItem, slots.size());
    ASSERT_LT(refill, slots.size());
    struct Case {
        const char* what;
        std::function<std::vector<std::uintptr_t>()> copy;
    };
    const Case cases[] = {
        {"without GiveItem",
         [&] {
             std::vector<std::uintptr_t> copy = slots;
             copy[giveItem] = 0;
             return copy;
         }},
        {"without RefillPool",
         [&] {
             std::vector<std::uintptr_t> copy = slots;
             copy[refill] = 0;
             return copy;
         }},
        // The table's first objects, up to the second of the two.
        {"a sub-array from the same first object",
         [&] {
             return std::vector<std::uintptr_t>(
                 slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(std::max(giveItem, refill)));
         }},
    };
    Pages image(1);
    const auto at = [&](std::size_t header) { return image.address(0) + header * sizeof(game::GameArray); };
    const std::vector<game::AddressRange> ranges = {{image.address(0), image.address(1)}};
    for (const Case& c : cases) {
        for (const bool besideTheTable : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (besideTheTable ? ", beside the table" : ", alone"));
            std::memset(image.page(0), 0, image.size());
            const std::vector<std::uintptr_t> copy = c.copy();
            game::Write(at(1), names);
            game::Write(at(3), game::GameArray{reinterpret_cast<std::uint64_t>(copy.data()),
                                               static_cast<std::int32_t>(copy.size()), objects.capacity});
            ASSERT_TRUE(game::LooksLikeObjectTable(HeaderAt(at(3)), names, *readableNow()));
            if (besideTheTable) {
                game::Write(at(5), objects);
            }
            const game::ShapeSearch found = game::SearchByShape(ranges, 0, 0, readableNow());
            EXPECT_EQ(found.names.header, at(1));
            EXPECT_EQ(found.objects.header, besideTheTable ? at(5) : 0u);
            EXPECT_EQ(found.objects.passed, besideTheTable ? 1 : 0);
        }
    }
}

// The game's own stale copy of a table's header, over the same elements with a smaller count, lies below
// or above the live one; whether it passes the checks or not, the live one is taken (a table only grows),
// and the two count as one table.
TEST_F(SearchByShape, OfTheHeadersOverOneTableTheOneWithTheLargestCountIsTaken) {
    const std::vector<std::uintptr_t>& slots = world.memory().objectElements();
    const auto indexOf = [&](std::uintptr_t object) {
        return static_cast<std::int32_t>(std::find(slots.begin(), slots.end(), object) - slots.begin());
    };
    const std::int32_t firstFunction =
        std::min(indexOf(world.giveItemFunction()), indexOf(world.refillPoolFunction()));
    const std::int32_t lastFunction =
        std::max(indexOf(world.giveItemFunction()), indexOf(world.refillPoolFunction()));
    struct Case {
        const char* what;
        bool ofNames;
        // The stale copy's count.
        std::int32_t count;
    };
    const Case cases[] = {
        // Too few texts to sample.
        {"names, a copy that fails", true, 40},
        {"names, a copy that passes", true, names.count / 2},
        // RefillPool and GiveItem lie past its count.
        {"objects, a copy that fails", false, firstFunction},
        {"objects, a copy that passes", false, lastFunction + 1},
    };
    Pages image(1);
    const auto at = [&](std::size_t header) { return image.address(0) + header * sizeof(game::GameArray); };
    const std::vector<game::AddressRange> ranges = {{image.address(0), image.address(1)}};
    const auto readable = readableNow();
    for (const Case& c : cases) {
        game::GameArray stale = c.ofNames ? names : objects;
        stale.count = c.count;
        ASSERT_EQ(c.ofNames ? game::IsNameTable(stale, *readable)
                            : game::LooksLikeObjectTable(stale, names, *readable) &&
                                  game::HoldsGrantFunctions(reinterpret_cast<std::uintptr_t>(&stale),
                                                            world.nameHeaderAddress(), readable),
                  std::string(c.what).find("passes") != std::string::npos)
            << c.what;
        for (const std::size_t staleAt : {2u, 6u}) {
            SCOPED_TRACE(std::string(c.what) + (staleAt < 4 ? ", below" : ", above"));
            std::memset(image.page(0), 0, image.size());
            // The live header at 4, the other table's at 8.
            game::Write(at(4), c.ofNames ? names : objects);
            game::Write(at(staleAt), stale);
            game::Write(at(8), c.ofNames ? objects : names);
            const game::ShapeSearch found = game::SearchByShape(ranges, 0, 0, readable);
            EXPECT_EQ(found.names.header, c.ofNames ? at(4) : at(8));
            EXPECT_EQ(found.names.passed, 1);
            EXPECT_EQ(found.objects.header, c.ofNames ? at(8) : at(4));
            EXPECT_EQ(found.objects.passed, 1);
        }
    }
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
