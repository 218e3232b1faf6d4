// The simulated game the integration tests and the sandbox play against: its shape, what the host's
// wrappers read from it, and its side of the refill and the grant.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/layout.hpp"
#include "game/memory.hpp"
#include "game/object_names.hpp"
#include "host/game.hpp"
#include "sandbox/simgame/world.hpp"
#include "selection/item_catalogue.hpp"

namespace {

using sandbox::World;
// The full-size world only where its size matters.
constexpr sandbox::WorldSize Small = sandbox::WorldSize::Small;

TEST(SimulatedWorld, IsShapedLikeTheSupportedBuild) {
    const World world;
    // Both headers are found through static addresses and read field by field with game::Read, so
    // the test sees the tables as memory rather than through the World's own bookkeeping.
    const auto objects = game::Read<game::GameArray>(World::ObjectTableHeader());
    const auto names = game::Read<game::GameArray>(World::NameTableHeader());
    // The capacities are exact while the counts are only bounded: the object table holds at least
    // 131072 elements and the name table between 65536 and 131071, and both stay below capacity.
    EXPECT_EQ(objects.capacity, 189766);
    EXPECT_GE(objects.count, 131072);
    EXPECT_LT(objects.count, 189766);
    EXPECT_EQ(names.capacity, 140597);
    EXPECT_GE(names.count, 65536);
    EXPECT_LT(names.count, 131072);

    std::map<std::string, int> byClass;
    std::set<std::uintptr_t> functionContainers;
    int nullSlots = 0;
    for (std::int32_t i = 0; i < objects.count; ++i) {
        // The elements are 8-byte pointers, so slot 3 lies 24 bytes after data. The cast makes the
        // product 64 bits wide before it is added to the address.
        const auto object = game::Read<std::uintptr_t>(objects.data + 8 * static_cast<std::uint64_t>(i));
        // An empty slot has no object to read, so it has to be skipped before its class is
        // followed; otherwise the next read would start from address 0.
        if (object == 0) {
            ++nullSlots;
            continue;
        }
        // A class is itself an object, so its name index sits at the same offset as any object's.
        // Two reads lead from the object to its class and from there to the class's name.
        const auto objectClass = game::Read<std::uintptr_t>(object + game::GameObject::ObjectClass);
        const std::string className = game::NameByIndex(
            World::Tables(), game::Read<std::int32_t>(objectClass + game::GameObject::NameIndex));
        // All classes whose names end in "Property", such as "ArrayProperty", share one entry, so
        // the bound of 120000 below is on their sum.
        ++byClass[className.ends_with("Property") ? "Property" : className];
        if (className == "Function") {
            // The set keeps one entry per container however many functions it holds. At least
            // 40000 functions in fewer than 11000 containers means more than three to each on
            // average.
            functionContainers.insert(game::Read<std::uintptr_t>(object + game::GameObject::Outer));
        }
    }
    EXPECT_GE(byClass["Package"], 300);
    EXPECT_GE(byClass["Class"], 8000);
    EXPECT_GE(byClass["State"], 2000);
    EXPECT_GE(byClass["Function"], 40000);
    EXPECT_GE(byClass["Property"], 120000);
    EXPECT_GT(nullSlots, 0);
    // Functions live in classes and states, many to each.
    EXPECT_LT(functionContainers.size(), 11000u);
}

TEST(SimulatedWorld, TheHostsWrappersReadPickupNamesAndTeams) {
    World world({.size = Small});
    const selection::ItemCatalogue catalogue;
    // One index ties three orders together: the pool's entries, the world's pickup components and
    // the catalogue's internal names. Reordering one of them alone breaks the name comparison.
    for (std::size_t item = 0; item < World::ItemCount; ++item) {
        const auto entry = game::Read<game::PoolEntry>(world.poolEntry(item));
        EXPECT_EQ(entry.pickupComponent, world.pickupComponent(item));
        EXPECT_GT(entry.weight, 0.0f);
        RumblePickupComponentWrapper pickup(entry.pickupComponent);
        EXPECT_EQ(pickup.GetPickupName().ToString(), catalogue.internalNames[item]);
    }
    // 255 is the largest value the team byte can hold; a wrapper that read the byte as signed
    // would return -1 for it.
    for (const int team : {0, 1, 255}) {
        CarWrapper car(world.addCar(static_cast<std::uint8_t>(team)));
        EXPECT_EQ(car.GetTeamNum2(), team);
    }
    const auto pool = game::Read<game::GameArray>(world.poolCycle() + game::ItemPoolCycle::Pool);
    EXPECT_EQ(pool.count, 11);
    EXPECT_EQ(game::ObjectFullName(World::Tables(), world.giveItemFunction()),
              "Function TAGame.ItemPoolCycle_TA.GiveItem");
    EXPECT_EQ(game::ObjectFullName(World::Tables(), world.refillPoolFunction()),
              "Function TAGame.ItemPoolCycle_TA.RefillPool");
}

// Tallies the results of count grants by item name, with a grant that gave nothing under "(none)".
// The tallies therefore add up to count, and size() tells how many different results occurred.
std::map<std::string, int> Grants(World& world, std::uintptr_t car, int count) {
    std::map<std::string, int> given;
    for (int i = 0; i < count; ++i) {
        ++given[world.grantItem(car).value_or("(none)")];
    }
    return given;
}

TEST(SimulatedWorld, GrantsDrawFromThePoolAsLastRebuilt) {
    World world({.size = Small});
    const auto car = world.addCar(0);
    // The game's own weights give every item a chance.
    EXPECT_EQ(Grants(world, car, 2000).size(), World::ItemCount);

    // Item 8 is BallFreeze, as the tally after the refill shows. Its weight is now the only one
    // above 0, but that reaches the grants only through a refill.
    for (std::size_t item = 0; item < World::ItemCount; ++item) {
        world.setWeight(item, item == 8 ? 2.0f : 0.0f);
    }
    // Not rebuilt yet: the grant still draws from the old pool.
    EXPECT_GT(Grants(world, car, 200).size(), 1u);

    // The refill's parameter block is this one byte. The call log checked at the end of the test
    // reports its value, so it is set to a known 0.
    std::uint8_t refillParams = 0;
    game::InvokeScriptFunction(world.poolCycle(), world.refillPoolFunction(), &refillParams);
    EXPECT_EQ(world.refillCount(), 1);
    EXPECT_EQ(Grants(world, car, 200), (std::map<std::string, int>{{"BallFreeze", 200}}));

    // Item 8 keeps its weight but loses its component, and the other weights are still 0, so after
    // the next rebuild there is nothing left to draw.
    world.setPickupComponent(8, 0);
    game::InvokeScriptFunction(world.poolCycle(), world.refillPoolFunction(), &refillParams);
    EXPECT_EQ(Grants(world, car, 10), (std::map<std::string, int>{{"(none)", 10}}));
    // Only the two refills invoked here are logged; the 2410 grants add no entries. ASSERT stops
    // the test before an element that may not exist is read.
    ASSERT_EQ(world.scriptCalls().size(), 2u);
    EXPECT_EQ(world.scriptCalls()[0].object, world.poolCycle());
    EXPECT_EQ(world.scriptCalls()[0].function, world.refillPoolFunction());
    EXPECT_EQ(world.scriptCalls()[0].firstParameterByte, 0);
}

TEST(SimulatedWorld, TheGrantEventRunsFirstAndMayRebuildThePool) {
    World world({.size = Small});
    const auto car = world.addCar(1);
    std::vector<std::uintptr_t> seen;
    // The callback runs inside grantItem, before the item is drawn, and holds world and seen by
    // reference, so both have to outlive the grants.
    world.onGrant([&](std::uintptr_t caller, game::ItemGrantParams* params) {
        EXPECT_EQ(caller, world.poolCycle());
        seen.push_back(params->car);
        for (std::size_t item = 0; item < World::ItemCount; ++item) {
            world.setWeight(item, item == 3 || item == 10 ? 2.0f : 0.0f);
        }
        std::uint8_t refillParams = 0;
        // This refill happens while a grant is under way. The draw that follows must use the
        // rebuilt pool, or the very first grant could give an item other than 3 or 10.
        game::InvokeScriptFunction(caller, world.refillPoolFunction(), &refillParams);
    });
    const auto given = Grants(world, car, 400);
    EXPECT_EQ(seen, std::vector<std::uintptr_t>(400, car));
    EXPECT_EQ(world.refillCount(), 400);
    ASSERT_EQ(given.size(), 2u);
    // Equal weights give each item about 200 of the 400 grants with a standard deviation of 10, so
    // 150 lies five deviations below the mean.
    EXPECT_GT(given.at("EnemySwapper"), 150);
    EXPECT_GT(given.at("Tornado"), 150);
}

TEST(SimulatedWorld, PoolsThatHoldNothingGiveNothing) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing and receive
        // the world as an argument.
        void (*change)(World&);
    };
    const Case cases[] = {
        {"every weight 0",
         [](World& w) {
             for (std::size_t item = 0; item < World::ItemCount; ++item) {
                 w.setWeight(item, 0.0f);
             }
         }},
        {"count 0", [](World& w) { w.setPoolCount(0); }},
        {"null data, positive count", [](World& w) { w.setPoolData(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh world, and the previous one is destroyed at the end of its
        // iteration, since a second World cannot be constructed while one exists.
        World world({.size = Small});
        // The change comes before the refill so that the rebuild itself meets the empty pool.
        c.change(world);
        std::uint8_t refillParams = 0;
        game::InvokeScriptFunction(world.poolCycle(), world.refillPoolFunction(), &refillParams);
        EXPECT_EQ(world.grantItem(world.addCar(0)), std::nullopt);
    }
}

TEST(SimulatedWorld, TheSameSeedGivesTheSameGrants) {
    std::vector<std::map<std::string, int>> runs;
    for (int run = 0; run < 2; ++run) {
        // The world is local to the loop body, so the second run starts from the seed again
        // instead of continuing the first run's draws.
        World world({.size = Small, .grantSeed = 42});
        runs.push_back(Grants(world, world.addCar(0), 50));
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(SimulatedWorld, OneAtATime) {
    const World world({.size = Small});
    // The constructor throws while the world above is alive, which is why every test here keeps to
    // one World at a time.
    EXPECT_THROW(World{}, std::logic_error);
}

}  // namespace
