#include "game/script_functions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/object_names.hpp"
#include "sandbox/simgame/world.hpp"
#include "tests/support/mini_world.hpp"
#include "tests/support/pages.hpp"

namespace {

using testing_support::Access;
using testing_support::MiniWorld;
using testing_support::Pages;

class FindScriptFunctionTest : public ::testing::Test {
protected:
    FindScriptFunctionTest() {
        taGame = world.add("TAGame", 0, world.packageClass);
        poolCycle = world.add("ItemPoolCycle_TA", taGame, world.classClass);
        giveItem = world.add("GiveItem", poolCycle, world.functionClass);
        world.memory.appendObject(0);
        firstRefill = world.add("RefillPool", poolCycle, world.functionClass);
        refill = world.add("RefillPool", poolCycle, world.functionClass);
        world.add("Pool", poolCycle, world.add("ArrayProperty", world.core, world.classClass));
        templated =
            world.add("Spawn", poolCycle, world.add("FunctionTemplate", world.core, world.classClass));
        world.add("Tick", poolCycle, 0);
    }

    std::uintptr_t find(std::string_view fullName) {
        return game::FindScriptFunction(map, world.tables(), fullName);
    }

    MiniWorld world;
    game::ScriptFunctionMap map;
    std::uintptr_t taGame = 0, poolCycle = 0, giveItem = 0, firstRefill = 0, refill = 0, templated = 0;
};

TEST_F(FindScriptFunctionTest, FindsExactFullNamesOfObjectsWhoseClassNameBeginsWithFunction) {
    EXPECT_EQ(find("Function TAGame.ItemPoolCycle_TA.GiveItem"), giveItem);
    // The later of two objects with one full name.
    EXPECT_EQ(find("Function TAGame.ItemPoolCycle_TA.RefillPool"), refill);
    EXPECT_EQ(find("FunctionTemplate TAGame.ItemPoolCycle_TA.Spawn"), templated);
    for (const char* missing :
         {"Function TAGame.ItemPoolCycle_TA.Refill", "Function TAGame.ItemPoolCycle_TA.RefillPoolX",
          "function TAGame.ItemPoolCycle_TA.GiveItem", "Class Core.Config_ORS",
          "ArrayProperty TAGame.ItemPoolCycle_TA.Pool", "UnknownName TAGame.ItemPoolCycle_TA.Tick", "",
          // Tails of a real path, and a real path without its class.
          "Function ItemPoolCycle_TA.RefillPool", "Function RefillPool", "Function .RefillPool",
          "FunctionTAGame.ItemPoolCycle_TA.RefillPool", "TAGame.ItemPoolCycle_TA.RefillPool"}) {
        EXPECT_EQ(find(missing), 0u) << missing;
    }
    // The candidates, in table order: every object whose class name begins with "Function".
    ASSERT_TRUE(map.snapshot);
    EXPECT_EQ(map.snapshot->functions,
              (std::vector<std::uintptr_t>{giveItem, firstRefill, refill, templated}));
}

TEST_F(FindScriptFunctionTest, AnObjectDeeperInsideBearsAnotherName) {
    const auto outer = world.add("Outer", 0, world.packageClass);
    const auto deeper = world.add(
        "RefillPool",
        world.add("ItemPoolCycle_TA", world.add("TAGame", outer, world.packageClass), world.classClass),
        world.functionClass);
    EXPECT_EQ(find("Function TAGame.ItemPoolCycle_TA.RefillPool"), refill);
    EXPECT_EQ(find("Function Outer.TAGame.ItemPoolCycle_TA.RefillPool"), deeper);
}

TEST_F(FindScriptFunctionTest, TheFirstCallTakesTheSnapshotEvenWhenNothingIsFoundAndNothingAfterIsAdded) {
    EXPECT_EQ(find("Class Core.Config_ORS"), 0u);
    EXPECT_TRUE(map.ScriptFunctionMapBuilt());
    const auto later = world.add("Later", poolCycle, world.functionClass);
    EXPECT_NE(later, 0u);
    EXPECT_EQ(find("Function TAGame.ItemPoolCycle_TA.Later"), 0u);
    // A later object with a taken full name does not take it over.
    world.add("GiveItem", poolCycle, world.functionClass);
    EXPECT_EQ(find("Function TAGame.ItemPoolCycle_TA.GiveItem"), giveItem);
    // Later lookups answer from the names as the first one read them: an object renamed since, or
    // moved into another container, keeps its old full name and does not take the new one.
    game::Write(giveItem + game::GameObject::NameIndex, world.name("HandOut"));
    game::Write(refill + game::GameObject::Outer, taGame);
    EXPECT_EQ(find("Function TAGame.ItemPoolCycle_TA.GiveItem"), giveItem);
    EXPECT_EQ(find("Function TAGame.ItemPoolCycle_TA.HandOut"), 0u);
    EXPECT_EQ(find("Function TAGame.ItemPoolCycle_TA.RefillPool"), refill);
    EXPECT_EQ(find("Function TAGame.RefillPool"), 0u);
    // Nor are the tables read again.
    EXPECT_EQ(game::FindScriptFunction(map, {}, "Function TAGame.ItemPoolCycle_TA.GiveItem"), giveItem);
}

// Two objects whose full names come out alike from different names: own names holding "." or " ",
// a class name holding a space, an empty own name, an unreadable one. The later in the table wins,
// in either order.
TEST(FindScriptFunction, OfTwoObjectsSpellingOneFullNameTheLaterWins) {
    struct Spelling {
        const char* className;
        std::vector<std::optional<std::string>> path;  // outermost first; none: an unreadable name
    };
    struct Case {
        const char* fullName;
        Spelling one;
        Spelling other;
    };
    const Case cases[] = {
        {"Function TAGame.Pool.Tick",
         {"Function", {"TAGame", "Pool", "Tick"}},
         {"Function", {"TAGame", "Pool.Tick"}}},
        {"Function TAGame.Pool.Tick",
         {"Function", {"TAGame", "Pool", "Tick"}},
         {"Function", {"TAGame.Pool.Tick"}}},
        {"Function Extra TAGame.Tick",
         {"Function Extra", {"TAGame", "Tick"}},
         {"Function", {"Extra TAGame.Tick"}}},
        {"Function TAGame.Pool.", {"Function", {"TAGame", "Pool", ""}}, {"Function", {"TAGame", "Pool."}}},
        {"Function TAGame.UnknownName",
         {"Function", {"TAGame", std::nullopt}},
         {"Function", {"TAGame", "UnknownName"}}},
    };
    const auto add = [](MiniWorld& world, const Spelling& spelling) {
        const std::string_view className = spelling.className;
        const std::uintptr_t objectClass = className == "Function"
                                               ? world.functionClass
                                               : world.add(className, world.core, world.classClass);
        std::uintptr_t object = 0;
        for (std::size_t i = 0; i < spelling.path.size(); ++i) {
            const auto& name = spelling.path[i];
            const bool own = i + 1 == spelling.path.size();
            object = world.memory.addObject(name ? world.name(*name) : INT_MAX, object,
                                            own ? objectClass : world.packageClass);
        }
        return object;
    };
    for (const Case& c : cases) {
        for (const bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(c.fullName) + (swapped ? ", swapped" : ""));
            MiniWorld world;
            const std::uintptr_t earlier = add(world, swapped ? c.other : c.one);
            const std::uintptr_t later = add(world, swapped ? c.one : c.other);
            ASSERT_EQ(game::ObjectFullName(world.tables(), earlier), c.fullName);
            ASSERT_EQ(game::ObjectFullName(world.tables(), later), c.fullName);
            game::ScriptFunctionMap map;
            // The first lookup answers by one pass; the second from the index it makes.
            EXPECT_EQ(game::FindScriptFunction(map, world.tables(), c.fullName), later);
            EXPECT_EQ(game::FindScriptFunction(map, world.tables(), c.fullName), later);
        }
    }
}

TEST(FindScriptFunction, AnOwnNameFillingItsWholeEntryIsReadToItsEnd) {
    MiniWorld world;
    const std::string units(1024, 'x');  // no terminator follows
    const auto function = world.add(units, world.core, world.functionClass);
    game::ScriptFunctionMap map;
    EXPECT_EQ(game::FindScriptFunction(map, world.tables(), "Function Core." + units), function);
    EXPECT_EQ(game::FindScriptFunction(map, world.tables(), "Function Core.x" + units), 0u);
    EXPECT_EQ(game::FindScriptFunction(map, world.tables(), "Function Core." + units.substr(1)), 0u);
}

// Every name of the table and one outside it, each met by a function's own name, then the container's
// name met once more.
TEST(FindScriptFunction, AWorldWhoseEveryNameIsMetIsTakenWhole) {
    MiniWorld world;
    std::uintptr_t function = 0;
    for (const char* own : {"None", "Config_ORS", "Class", "Core", "Package", "Function"}) {
        function = world.add(own, world.core, world.functionClass);
    }
    const std::uintptr_t unreadable = world.memory.addObject(INT_MAX, world.core, world.functionClass);
    game::ScriptFunctionMap map;
    EXPECT_EQ(game::FindScriptFunction(map, world.tables(), "Function Core.UnknownName"), unreadable);
    EXPECT_EQ(game::FindScriptFunction(map, world.tables(), "Function Core.Function"), function);
}

TEST(FindScriptFunction, WithoutAnObjectTableBuildsNothing) {
    game::ScriptFunctionMap map;
    EXPECT_EQ(game::FindScriptFunction(map, {}, "Function TAGame.ItemPoolCycle_TA.RefillPool"), 0u);
    EXPECT_FALSE(map.ScriptFunctionMapBuilt());
}

TEST(FindScriptFunction, ATableOfNullSlotsButElementZeroHoldsNoFunction) {
    MiniWorld world;
    world.add("RefillPool", world.add("ItemPoolCycle_TA", 0, world.classClass), world.functionClass);
    auto& slots = world.memory.objectElements();
    std::fill(slots.begin() + 1, slots.end(), 0);
    const auto tables = world.tables();
    ASSERT_EQ(game::VerifyTables(tables), game::TableStatus::Verified);

    game::ScriptFunctionMap map;
    EXPECT_EQ(game::FindScriptFunction(map, tables, "Function ItemPoolCycle_TA.RefillPool"), 0u);
    EXPECT_TRUE(map.ScriptFunctionMapBuilt());
    EXPECT_TRUE(map.snapshot->functions.empty());
}

// The header's count as foreign memory may hold it: a negative one has no elements to walk.
TEST(FindScriptFunction, ATableWithANegativeCountHoldsNoFunction) {
    for (const std::int32_t count : {-1, INT_MIN}) {
        SCOPED_TRACE(count);
        MiniWorld world;
        world.add("RefillPool", world.add("ItemPoolCycle_TA", 0, world.classClass), world.functionClass);
        const auto tables = world.tables();
        world.objectHeader.count = count;
        game::ScriptFunctionMap map;
        EXPECT_EQ(game::FindScriptFunction(map, tables, "Function ItemPoolCycle_TA.RefillPool"), 0u);
        ASSERT_TRUE(map.snapshot);
        EXPECT_TRUE(map.snapshot->functions.empty());
    }
}

// The walk keeps what it learnt of a class by the class's address; two classes 16 KiB apart (1024
// slots of 16 bytes) land in one slot. Each object is judged by its own class, whichever came first.
TEST(FindScriptFunction, TwoClassesSharingAVerdictSlotKeepTheirOwnVerdicts) {
    constexpr std::uintptr_t Apart = 0x4000;
    for (const std::string_view order : {"FP", "PF", "FPFP", "PFPF", "FFPP"}) {
        SCOPED_TRACE(order);
        MiniWorld world;
        const auto outer = world.add("Colliding", 0, world.packageClass);
        // Room for two class objects at addresses `Apart` bytes from each other, 16-byte aligned.
        std::vector<std::uintptr_t> room((Apart + 2 * sandbox::GameMemory::ObjectSize) / 8 + 2);
        const std::uintptr_t function = (reinterpret_cast<std::uintptr_t>(room.data()) + 15) / 16 * 16;
        const std::uintptr_t property = function + Apart;
        sandbox::GameMemory::SetObject(function, world.name("Function"), world.core, world.classClass);
        sandbox::GameMemory::SetObject(property, world.name("Property"), world.core, world.classClass);
        std::vector<std::uintptr_t> functions;
        std::uintptr_t lastFunction = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const bool isFunction = order[i] == 'F';
            const auto object =
                world.add("Member" + std::to_string(i), outer, isFunction ? function : property);
            if (isFunction) {
                functions.push_back(object);
                lastFunction = object;
            }
        }
        game::ScriptFunctionMap map;
        const std::string lastName = "Function Colliding.Member" + std::to_string(order.find_last_of('F'));
        EXPECT_EQ(game::FindScriptFunction(map, world.tables(), lastName), lastFunction);
        ASSERT_TRUE(map.snapshot);
        EXPECT_EQ(map.snapshot->functions, functions);
    }
}

// The walk asks for the memory of objects ahead of the one it reads, but never of a slot past the
// table's count: here the page after the last slot may not be read.
TEST(FindScriptFunction, AWalkToATableEndingAtAnUnreadablePageStopsAtItsCount) {
    MiniWorld world;
    const auto poolCycle = world.add("ItemPoolCycle_TA", 0, world.classClass);
    std::uintptr_t last = 0;
    for (int i = 0; i < 40; ++i) {
        last = world.add("Function" + std::to_string(i), poolCycle, world.functionClass);
    }
    const testing_support::Pages pages(2);
    pages.protect(1, testing_support::Access::None);
    const auto tables = world.tables();
    world.moveObjectSlotsBefore(pages, 1);
    world.objectHeader.count = world.objectHeader.capacity;
    game::ScriptFunctionMap map;
    EXPECT_EQ(game::FindScriptFunction(map, tables, "Function ItemPoolCycle_TA.Function39"), last);
    ASSERT_TRUE(map.snapshot);
    EXPECT_EQ(map.snapshot->functions.size(), 40u);
}

// Against a map of every object's composed full name, on a whole world: duplicates, a sample of the
// functions, and a sample of the other objects.
TEST(FindScriptFunction, AnswersAsAMapOfEveryComposedNameWould) {
    sandbox::World world;
    const game::LocatedTables tables = sandbox::World::Tables();
    game::ScriptFunctionMap map;
    EXPECT_EQ(game::FindScriptFunction(map, tables, "Function TAGame.ItemPoolCycle_TA.RefillPool"),
              world.refillPoolFunction());
    EXPECT_EQ(game::FindScriptFunction(map, tables, "Function TAGame.ItemPoolCycle_TA.GiveItem"),
              world.giveItemFunction());

    std::map<std::string, std::uintptr_t> composed;
    std::vector<std::uintptr_t> candidates;
    std::vector<std::string> repeated;
    std::vector<std::string> others;
    for (const std::uintptr_t object : world.memory().objectElements()) {
        if (object == 0) {
            continue;
        }
        std::string fullName = game::ObjectFullName(tables, object);
        if (!fullName.starts_with("Function")) {
            others.push_back(std::move(fullName));
            continue;
        }
        candidates.push_back(object);
        if (auto [slot, added] = composed.insert_or_assign(fullName, object); !added) {
            repeated.push_back(std::move(fullName));
        }
    }
    EXPECT_GT(composed.size(), 40000u);
    // Thousands of classes, functions among their members: every candidate and nothing else.
    ASSERT_TRUE(map.snapshot);
    EXPECT_EQ(map.snapshot->functions, candidates);
    std::vector<std::string> asked = repeated;
    std::size_t n = 0;
    for (const auto& entry : composed) {
        if (n++ % 97 == 0) {
            asked.push_back(entry.first);
        }
    }
    for (const std::string& fullName : asked) {
        EXPECT_EQ(game::FindScriptFunction(map, tables, fullName), composed.at(fullName)) << fullName;
    }
    for (std::size_t i = 0; i < others.size(); i += 997) {
        EXPECT_EQ(game::FindScriptFunction(map, tables, others[i]), 0u) << others[i];
    }
}

// A world written byte by byte into pages of its own, which the test can take away: page 0 holds the
// headers (object table at +0, name table at +16) and the slots (objects at +256, names at +1024),
// page 1 the objects (0x80 apart), pages 2 and 3 the name entries (0x80 apart).
class PagedWorld {
public:
    PagedWorld() {
        const char* names[] = {"None",       "Class",    "Core",   "Config_ORS",
                               "Package",    "Function", "TAGame", "ItemPoolCycle_TA",
                               "RefillPool", "GiveItem"};
        for (std::uint32_t i = 0; i < std::size(names); ++i) {
            const std::uintptr_t entry = pages.address(2) + i * 0x80;
            const std::string_view name = names[i];
            for (std::size_t unit = 0; unit <= name.size(); ++unit) {
                const char16_t value = unit < name.size() ? static_cast<char16_t>(name[unit]) : 0;
                game::Write<char16_t>(entry + 0x18 + 2 * unit, value);
            }
            game::Write<std::uint64_t>(pages.address(0) + 1024 + 8 * i, entry);
        }
        // Name index, outer and class (object numbers, -1: none): Config_ORS, Class, Core, Package,
        // Function, TAGame, ItemPoolCycle_TA, GiveItem, RefillPool.
        const std::int32_t objects[][3] = {{3, 2, 1},  {1, 2, 1}, {2, -1, 3}, {4, 2, 1}, {5, 2, 1},
                                           {6, -1, 3}, {7, 5, 1}, {9, 6, 4},  {8, 6, 4}};
        for (std::uint32_t i = 0; i < std::size(objects); ++i) {
            const std::uintptr_t object = this->object(i);
            const auto at = [this](std::int32_t number) {
                return number < 0 ? 0 : this->object(static_cast<std::uint32_t>(number));
            };
            game::Write<std::uint64_t>(object + 0x40, at(objects[i][1]));
            game::Write<std::int32_t>(object + 0x48, objects[i][0]);
            game::Write<std::uint64_t>(object + 0x50, at(objects[i][2]));
            game::Write<std::uint64_t>(pages.address(0) + 256 + 8 * i, object);
        }
        game::Write(pages.address(0), game::GameArray{pages.address(0) + 256, 9, 64});
        game::Write(pages.address(0) + 16, game::GameArray{pages.address(0) + 1024, 10, 64});
    }

    std::uintptr_t object(std::uint32_t number) const { return pages.address(1) + number * 0x80; }
    game::LocatedTables tables() const { return {pages.address(0), pages.address(0) + 16, nullptr}; }

    Pages pages{4};
};

// After the first lookup, even one that found nothing, no lookup reads the game's memory.
TEST(FindScriptFunction, LaterLookupsReadNoGameMemory) {
    PagedWorld world;
    ASSERT_EQ(game::VerifyTables(world.tables()), game::TableStatus::Verified);
    game::ScriptFunctionMap map;
    EXPECT_EQ(game::FindScriptFunction(map, world.tables(), "Function TAGame.ItemPoolCycle_TA.Missing"), 0u);
    for (std::size_t page = 0; page < 4; ++page) {
        world.pages.protect(page, Access::None);
    }
    EXPECT_EQ(game::FindScriptFunction(map, world.tables(), "Function TAGame.ItemPoolCycle_TA.Missing"), 0u);
    EXPECT_EQ(game::FindScriptFunction(map, world.tables(), "Function TAGame.Missing_TA.RefillPool"), 0u);
    EXPECT_EQ(game::FindScriptFunction(map, world.tables(), "Function TAGame.ItemPoolCycle_TA.RefillPool"),
              world.object(8));
    EXPECT_EQ(game::FindScriptFunction(map, world.tables(), "Function TAGame.ItemPoolCycle_TA.GiveItem"),
              world.object(7));
}

// Tables found by their shape: a container outside the memory readable at load reads "UnknownName"
// and ends its chain, in the lookup's map as in ObjectFullName, so both give an object one full name.
TEST(FindScriptFunction, AContainerThatCannotBeReadIsSpeltAsObjectFullNameSpellsIt) {
    PagedWorld world;
    const std::uintptr_t poolCycle = world.object(6);
    const std::vector<game::AddressRange> readable = {{world.pages.address(0), poolCycle},
                                                      {poolCycle + 0x80, world.pages.address(4)}};
    game::LocatedTables tables = world.tables();
    tables.readable = std::make_shared<const game::ReadableMemory>(readable);
    ASSERT_EQ(game::ObjectFullName(tables, world.object(8)), "Function UnknownName.RefillPool");
    game::ScriptFunctionMap map;
    EXPECT_EQ(game::FindScriptFunction(map, tables, "Function UnknownName.RefillPool"), world.object(8));
    EXPECT_EQ(game::FindScriptFunction(map, tables, "Function UnknownName.GiveItem"), world.object(7));
    EXPECT_EQ(game::FindScriptFunction(map, tables, "Function TAGame.UnknownName.RefillPool"), 0u);
    EXPECT_EQ(game::FindScriptFunction(map, tables, "Function TAGame.ItemPoolCycle_TA.RefillPool"), 0u);
}

TEST(FindScriptFunction, AWorldWithoutRefillPoolHasNone) {
    sandbox::World world({.size = sandbox::WorldSize::Small, .withRefillPool = false});
    const game::LocatedTables tables = sandbox::World::Tables();
    game::ScriptFunctionMap map;
    EXPECT_EQ(game::FindScriptFunction(map, tables, "Function TAGame.ItemPoolCycle_TA.RefillPool"), 0u);
    EXPECT_NE(game::FindScriptFunction(map, tables, "Function TAGame.ItemPoolCycle_TA.GiveItem"), 0u);
}

}  // namespace
