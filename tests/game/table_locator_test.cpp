/*
 * These tests check how the game's object and name tables are found and then verified. The
 * VerifyTables tests take a small hand-built world, change one thing in its memory or in the
 * located addresses, and compare the resulting status. The LocateTables tests scan this
 * executable's own image, first with no world and then with simulated worlds of different builds,
 * and pass what was found on to VerifyTables. An address of zero stands for a table that was not
 * found, and verification reports that differently from a table whose contents are wrong.
 */
#include "game/table_locator.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "game/memory.hpp"
#include "sandbox/simgame/world.hpp"
#include "tests/support/mini_world.hpp"
#include "tests/support/pages.hpp"

namespace {

using game::TableStatus;
using testing_support::MiniWorld;

// The change gets both the world and the located addresses, so one row can break the tables'
// contents and another the result of the search.
struct VerifyCase {
    const char* what;
    std::function<void(MiniWorld&, game::LocatedTables&)> change;
    TableStatus expected;
};

// Only the name index is replaced; the object's outer and class stay as they were, so a refusal
// can come from nothing but the name.
void RenameFirstObject(MiniWorld& world, std::string_view name) {
    game::Write(world.configOrs + game::GameObject::NameIndex, world.name(name));
}

// Slot 0 is pointed at a newly written text instead of editing the old one, so the new text may
// have another length. In the row with high units, 0x014E, 0x026F, 0x036E and 0x0465 have the low
// bytes 4E, 6F, 6E and 65, which spell "None".
void RenameFirstName(MiniWorld& world, std::u16string_view units) {
    world.memory.nameElements()[0] = world.memory.writeName(units);
}

TEST(VerifyTables, EachCheckDecidesInTurn) {
    // Apart from the first row and the high-units row, each row spoils a single condition. A zero
    // address gives NotFound; an address whose header or elements fail a check gives Mismatch.
    const VerifyCase cases[] = {
        {"the supported build", [](MiniWorld&, game::LocatedTables&) {}, TableStatus::Verified},
        {"no object table", [](MiniWorld&, game::LocatedTables& t) { t.locatedObjectTable = 0; },
         TableStatus::NotFound},
        {"no name table", [](MiniWorld&, game::LocatedTables& t) { t.locatedNameTable = 0; },
         TableStatus::NotFound},
        {"neither table", [](MiniWorld&, game::LocatedTables& t) { t = {}; }, TableStatus::NotFound},
        {"no objects", [](MiniWorld& w, game::LocatedTables&) { w.objectHeader.count = 0; },
         TableStatus::Mismatch},
        {"negative object count", [](MiniWorld& w, game::LocatedTables&) { w.objectHeader.count = -1; },
         TableStatus::Mismatch},
        {"object count = capacity",
         [](MiniWorld& w, game::LocatedTables&) { w.objectHeader.count = w.objectHeader.capacity; },
         TableStatus::Mismatch},
        {"object count over capacity",
         [](MiniWorld& w, game::LocatedTables&) { w.objectHeader.count = w.objectHeader.capacity + 1; },
         TableStatus::Mismatch},
        {"object elements at null", [](MiniWorld& w, game::LocatedTables&) { w.objectHeader.data = 0; },
         TableStatus::Mismatch},
        {"element 0 null", [](MiniWorld& w, game::LocatedTables&) { w.memory.objectElements()[0] = 0; },
         TableStatus::Mismatch},
        {"first object shorter",
         [](MiniWorld& w, game::LocatedTables&) { RenameFirstObject(w, "Config_OR"); },
         TableStatus::Mismatch},
        {"first object longer",
         [](MiniWorld& w, game::LocatedTables&) { RenameFirstObject(w, "Config_ORS2"); },
         TableStatus::Mismatch},
        {"first object in other case",
         [](MiniWorld& w, game::LocatedTables&) { RenameFirstObject(w, "config_ORS"); },
         TableStatus::Mismatch},
        {"first object outside Core",
         [](MiniWorld& w, game::LocatedTables&) {
             // The object keeps its name, so a check of the bare name alone would still accept it.
             game::Write<std::uintptr_t>(w.configOrs + game::GameObject::Outer, 0);
         },
         TableStatus::Mismatch},
        {"first object without class",
         [](MiniWorld& w, game::LocatedTables&) {
             game::Write<std::uintptr_t>(w.configOrs + game::GameObject::ObjectClass, 0);
         },
         TableStatus::Mismatch},
        {"no names", [](MiniWorld& w, game::LocatedTables&) { w.nameHeader.count = 0; },
         TableStatus::Mismatch},
        {"name count = capacity",
         [](MiniWorld& w, game::LocatedTables&) { w.nameHeader.capacity = w.nameHeader.count; },
         TableStatus::Mismatch},
        {"name elements at null", [](MiniWorld& w, game::LocatedTables&) { w.nameHeader.data = 0; },
         TableStatus::Mismatch},
        {"name 0 null", [](MiniWorld& w, game::LocatedTables&) { w.memory.nameElements()[0] = 0; },
         TableStatus::Mismatch},
        {"name 0 longer", [](MiniWorld& w, game::LocatedTables&) { RenameFirstName(w, u"NoneX"); },
         TableStatus::Mismatch},
        {"name 0 shorter", [](MiniWorld& w, game::LocatedTables&) { RenameFirstName(w, u"Non"); },
         TableStatus::Mismatch},
        {"name 0 empty", [](MiniWorld& w, game::LocatedTables&) { RenameFirstName(w, u""); },
         TableStatus::Mismatch},
        {"name 0 in other case", [](MiniWorld& w, game::LocatedTables&) { RenameFirstName(w, u"none"); },
         TableStatus::Mismatch},
        // Only each unit's low byte counts.
        {"name 0 None in high units",
         [](MiniWorld& w, game::LocatedTables&) { RenameFirstName(w, u"\u014E\u026F\u036E\u0465"); },
         TableStatus::Verified},
    };
    // A new world for each row keeps one row's damage out of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MiniWorld world;
        // The names the changes use exist before the headers are taken.
        for (const char* name : {"Config_OR", "Config_ORS2", "config_ORS"}) {
            world.name(name);
        }
        // The result holds the addresses of the headers, not their contents. That is why a change
        // made to a header afterwards is still seen by VerifyTables, while zeroing an address
        // affects this local copy alone.
        game::LocatedTables tables = world.tables();
        c.change(world, tables);
        EXPECT_EQ(game::VerifyTables(tables), c.expected);
    }
}

TEST(VerifyTables, ANameTableCountingPastItsCapacityIsAMismatchWithoutReadingPastIt) {
    MiniWorld world;
    game::LocatedTables tables = world.tables();
    // The name slots are laid out to end where the second page begins, so the first slot past the
    // capacity is already on the page made unreadable.
    testing_support::Pages pages(2);
    world.moveNameSlotsBefore(pages, 1);
    pages.protect(1, testing_support::Access::None);
    // The count is put 16 past the capacity so that the index written below, capacity + 8, is
    // still less than the count. A bounds check against the count alone would let that index
    // through and read the unreadable page.
    world.nameHeader.count = world.nameHeader.capacity + 16;
    EXPECT_EQ(game::VerifyTables(tables), TableStatus::Mismatch);
    // The first object's name is composed before the name table's count is checked: its slot would
    // lie on the unreadable page.
    game::Write(world.configOrs + game::GameObject::NameIndex, world.nameHeader.capacity + 8);
    // The status is the same as before, but this time the bad index is met while the first object
    // is being checked.
    EXPECT_EQ(game::VerifyTables(tables), TableStatus::Mismatch);
}

// The real scan of this executable's own image, which also links the patterns.
TEST(LocateTables, FindsNothingInThisExecutableWithoutAWorld) {
    const game::LocatedTables tables = game::LocateTables().tables;
    EXPECT_EQ(tables.locatedObjectTable, 0u);
    EXPECT_EQ(tables.locatedNameTable, 0u);
    EXPECT_EQ(game::VerifyTables(tables), TableStatus::NotFound);
}

TEST(LocateTables, FindsExactlyTheSimulatedWorldsHeaders) {
    // The world has to stay alive through both calls, since verification reads its memory again.
    const sandbox::World world({.size = sandbox::WorldSize::Small});
    const game::LocatedTables tables = game::LocateTables().tables;
    EXPECT_EQ(tables.locatedObjectTable, sandbox::World::ObjectTableHeader());
    EXPECT_EQ(tables.locatedNameTable, sandbox::World::NameTableHeader());
    EXPECT_EQ(game::VerifyTables(tables), TableStatus::Verified);
}

TEST(LocateTables, OutcomesForOtherGames) {
    using sandbox::GameBuild;
    using By = game::TableFoundBy;
    using Passed = std::optional<std::int32_t>;
    // The two counts tell a search that found nothing from one that never ran: 0 means candidates
    // were looked for and none passed, nullopt that no search by shape checked that kind.
    struct Case {
        const char* what;
        GameBuild build;
        By objects;
        By names;
        // Of each kind, how many passed the search by shape's checks (nullopt: none was checked).
        Passed objectsPassed;
        Passed namesPassed;
        TableStatus status;
    };
    // In the ambiguous build two name tables pass, so neither is taken, and the objects, which are
    // checked with the help of the names, are not searched at all. In the last two rows the
    // patterns find both headers, so the wrong contents come to light only in verification.
    const Case cases[] = {
        {"another build", GameBuild::OtherBuild, By::Shape, By::Shape, 1, 1, TableStatus::Verified},
        {"grown", GameBuild::Grown, By::Shape, By::Shape, 1, 1, TableStatus::Verified},
        {"patched", GameBuild::Patched, By::Shape, By::Shape, 1, 1, TableStatus::Verified},
        {"patched layout", GameBuild::PatchedLayout, By::Shape, By::Shape, 1, 1, TableStatus::Verified},
        {"decoys", GameBuild::Decoys, By::Shape, By::Shape, 1, 1, TableStatus::Verified},
        {"ambiguous", GameBuild::Ambiguous, By::NotFound, By::NotFound, std::nullopt, 2,
         TableStatus::NotFound},
        {"no object table", GameBuild::NoObjectTable, By::NotFound, By::Pattern, 0, std::nullopt,
         TableStatus::NotFound},
        {"no name table", GameBuild::NoNameTable, By::Pattern, By::NotFound, std::nullopt, 0,
         TableStatus::NotFound},
        {"a wrong first object", GameBuild::WrongFirstObject, By::Pattern, By::Pattern, std::nullopt,
         std::nullopt, TableStatus::Mismatch},
        {"a wrong first name", GameBuild::WrongFirstName, By::Pattern, By::Pattern, std::nullopt,
         std::nullopt, TableStatus::Mismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const sandbox::World world({.build = c.build, .size = sandbox::WorldSize::Small});
        const auto [tables, findings] = game::LocateTables();
        EXPECT_EQ(findings.objects.foundBy, c.objects);
        EXPECT_EQ(findings.names.foundBy, c.names);
        EXPECT_EQ(findings.objects.passed, c.objectsPassed);
        EXPECT_EQ(findings.names.passed, c.namesPassed);
        // A table that was not found must have address zero even if candidates passed, as the
        // ambiguous build's two name tables did.
        EXPECT_EQ(tables.locatedObjectTable, c.objects == By::NotFound ? 0u : world.objectHeaderAddress());
        EXPECT_EQ(tables.locatedNameTable, c.names == By::NotFound ? 0u : world.nameHeaderAddress());
        // Only the search by shape bounds the later reads through the tables.
        EXPECT_EQ(tables.readable != nullptr, findings.searchedByShape());
        EXPECT_EQ(game::VerifyTables(tables), c.status);
    }
}

}  // namespace
