/*
 * Checks the lookup of script functions by full name, first in a small world built by hand and
 * then in a full simulated one. The first lookup that has an object table fills a
 * ScriptFunctionMap with the objects whose full name begins with "Function", and later lookups
 * only read that map. The small world therefore has to be complete before the first call, and its
 * objects are chosen to cover duplicates, empty slots and near matches. On the full world the map
 * is compared with one composed name by name.
 */
#include "game/script_functions.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/object_names.hpp"
#include "sandbox/simgame/world.hpp"
#include "tests/support/mini_world.hpp"

namespace {

using testing_support::MiniWorld;

class FindScriptFunctionTest : public ::testing::Test {
protected:
    FindScriptFunctionTest() {
        // add takes the name, the outer object and the class, so an object's outer and class have
        // to be created before it. An outer of 0 makes the package the root of the full names.
        taGame = world.add("TAGame", 0, world.packageClass);
        poolCycle = world.add("ItemPoolCycle_TA", taGame, world.classClass);
        giveItem = world.add("GiveItem", poolCycle, world.functionClass);
        // An empty slot in the middle of the table: the build has to step over it rather than
        // stop, because both RefillPool objects come after it.
        world.memory.appendObject(0);
        // This object and the next have the same full name, so the map can keep only one of them.
        firstRefill = world.add("RefillPool", poolCycle, world.functionClass);
        refill = world.add("RefillPool", poolCycle, world.functionClass);
        world.add("Pool", poolCycle, world.add("ArrayProperty", world.core, world.classClass));
        // The class name only begins with "Function", which is enough: the build tests the prefix
        // of the full name and not the exact class.
        templated =
            world.add("Spawn", poolCycle, world.add("FunctionTemplate", world.core, world.classClass));
        // An object without a class, which the build has to pass without failing and leave out of
        // the map.
        world.add("Tick", poolCycle, 0);
    }

    // The lookups of one test share the fixture's map, so only the first call in a test builds it.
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
          "ArrayProperty TAGame.ItemPoolCycle_TA.Pool", "UnknownName TAGame.ItemPoolCycle_TA.Tick", ""}) {
        EXPECT_EQ(find(missing), 0u) << missing;
    }
    // Four objects qualify, but the two RefillPools share one entry. The failed lookups above have
    // added none.
    EXPECT_EQ(map.functions.size(), 3u);
}

TEST_F(FindScriptFunctionTest, TheFirstCallFillsTheMapEvenWhenNothingIsFoundAndNothingAfterIsAdded) {
    EXPECT_EQ(find("Class Core.Config_ORS"), 0u);
    EXPECT_TRUE(map.ScriptFunctionMapBuilt);
    const auto later = world.add("Later", poolCycle, world.functionClass);
    EXPECT_NE(later, 0u);
    // A miss does not trigger a rebuild, so a function that enters the table after the first
    // lookup stays unknown to this map.
    EXPECT_EQ(find("Function TAGame.ItemPoolCycle_TA.Later"), 0u);
    EXPECT_EQ(find("Function TAGame.ItemPoolCycle_TA.GiveItem"), giveItem);
}

TEST(FindScriptFunction, WithoutAnObjectTableBuildsNothing) {
    game::ScriptFunctionMap map;
    EXPECT_EQ(game::FindScriptFunction(map, {}, "Function TAGame.ItemPoolCycle_TA.RefillPool"), 0u);
    // The flag stays false, so a call made without tables does not count as the one build.
    EXPECT_FALSE(map.ScriptFunctionMapBuilt);
}

// The memoised build against composing every object's full name and filtering, on a whole world.
TEST(FindScriptFunction, HoldsTheSameMapAsComposingEveryName) {
    sandbox::World world;
    const game::LocatedTables tables{sandbox::World::ObjectTableHeader(), sandbox::World::NameTableHeader()};
    game::ScriptFunctionMap map;
    EXPECT_EQ(game::FindScriptFunction(map, tables, "Function TAGame.ItemPoolCycle_TA.RefillPool"),
              world.refillPoolFunction());
    EXPECT_EQ(game::FindScriptFunction(map, tables, "Function TAGame.ItemPoolCycle_TA.GiveItem"),
              world.giveItemFunction());

    std::map<std::string, std::uintptr_t> composed;
    for (const std::uintptr_t object : world.memory().objectElements()) {
        if (object != 0) {
            std::string fullName = game::ObjectFullName(tables, object);
            if (fullName.starts_with("Function")) {
                // Assignment overwrites an earlier object with the same full name, which matches
                // the map's rule that the later one wins. With emplace the first would stay and
                // the comparison would fail on duplicates.
                composed[std::move(fullName)] = object;
            }
        }
    }
    // Equal sizes, together with every composed name being found below, prove the two maps equal
    // without a second loop in the other direction.
    ASSERT_EQ(map.functions.size(), composed.size());
    EXPECT_GT(composed.size(), 40000u);
    for (const auto& [fullName, object] : composed) {
        const auto found = map.functions.find(std::string_view(fullName));
        ASSERT_NE(found, map.functions.end()) << fullName;
        EXPECT_EQ(found->second, object) << fullName;
    }
}

TEST(FindScriptFunction, AWorldWithoutRefillPoolHasNone) {
    sandbox::World world({.withRefillPool = false});
    const game::LocatedTables tables{sandbox::World::ObjectTableHeader(), sandbox::World::NameTableHeader()};
    game::ScriptFunctionMap map;
    EXPECT_EQ(game::FindScriptFunction(map, tables, "Function TAGame.ItemPoolCycle_TA.RefillPool"), 0u);
    // Finding GiveItem shows that the map was built, so the 0 above means the function is absent
    // and not that the build failed.
    EXPECT_NE(game::FindScriptFunction(map, tables, "Function TAGame.ItemPoolCycle_TA.GiveItem"), 0u);
}

}  // namespace
