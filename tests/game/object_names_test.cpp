/*
 * Checks the reading of names out of game memory in three stages: the text of one name entry, the
 * name at an index of the name table, and an object's full name put together from its class, its
 * containers and its own name. Most cases build a small world, take its tables and compare exact
 * strings; unreadable names must come out as the placeholder "UnknownName". Where reading too far
 * is the danger, the data ends against a page without access, so one read past the end faults
 * instead of passing unnoticed.
 */
#include "game/object_names.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "tests/support/mini_world.hpp"
#include "tests/support/pages.hpp"

namespace {

using namespace std::string_literals;
using testing_support::MiniWorld;

TEST(NameEntryText, OneByteper16BitUnitUpToTheTerminator) {
    struct Case {
        const char* what;
        std::u16string units;
        std::string text;
    };
    // Only the low byte of a unit survives: 0x0141 gives 0x41, "A", and 0x4E2D gives 0x2D, "-".
    // The expected literal is split after \xE9 because the "A" that follows would otherwise be
    // read as another hex digit. In the last case only a whole 0 unit ends the text, and the s
    // suffix keeps the expected string from ending at its 0 byte.
    const Case cases[] = {
        {"ascii", u"None", "None"},
        {"empty", u"", ""},
        {"low byte of each unit",
         {0x0041, 0x00E9, 0x0141, 0x4E2D},
         "A\xE9"
         "A-"},
        {"0x0100 gives a 0 byte that stays", {0x0041, 0x0100, 0x0042}, "A\0B"s},
    };
    MiniWorld world;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(game::NameEntryText(world.memory.writeName(c.units)), c.text);
    }
}

TEST(NameEntryText, ReadsNothingPastTheTerminatorOrTheEntrysEnd) {
    struct Case {
        const char* what;
        std::u16string units;
        bool terminated;
        std::string text;
    };
    // The two long cases both fill 1024 units: one has no terminator and must stop at the entry's
    // size, the other has it in the very last unit.
    const Case cases[] = {
        {"a short name", u"None", true, "None"},
        {"1024 units without terminator", std::u16string(1024, u'x'), false, std::string(1024, 'x')},
        {"1023 units and the terminator", std::u16string(1023, u'y'), true, std::string(1023, 'y')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry's last unit is the last of a page; the next page cannot be read.
        testing_support::Pages pages(2);
        // "None" stores 5 units, 10 bytes, so its entry starts 10 bytes plus the text offset
        // before page 1. Reading a full-size entry at once would run into that page.
        const std::size_t stored = (c.units.size() + (c.terminated ? 1 : 0)) * sizeof(char16_t);
        const std::uintptr_t entry = pages.address(1) - game::NameEntry::NameText - stored;
        std::memcpy(reinterpret_cast<void*>(entry + game::NameEntry::NameText), c.units.data(),
                    c.units.size() * sizeof(char16_t));
        if (c.terminated) {
            game::Write<char16_t>(pages.address(1) - sizeof(char16_t), 0);
        }
        pages.protect(1, testing_support::Access::None);
        EXPECT_EQ(game::NameEntryText(entry), c.text);
    }
}

TEST(NameByIndex, UnknownNameOutsideTheTableAndForNullEntries) {
    MiniWorld world;
    const std::int32_t hello = world.name("Hello");
    // A null slot inside the count: its index is valid, but there is no entry to read.
    const std::int32_t empty = world.memory.appendName(0);
    const auto tables = world.tables();
    // Taken after both names are added, so it is the first index outside the table.
    const std::int32_t count = world.nameHeader.count;

    EXPECT_EQ(game::NameByIndex(tables, 0), "None");
    EXPECT_EQ(game::NameByIndex(tables, hello), "Hello");
    for (const std::int32_t index : {-1, INT_MIN, count, count + 1, INT_MAX, empty}) {
        EXPECT_EQ(game::NameByIndex(tables, index), "UnknownName") << index;
    }
    EXPECT_EQ(game::NameByIndex({tables.locatedObjectTable, 0, nullptr}, 0), "UnknownName");
}

TEST(NameByIndex, ACountPastTheCapacityReadsNoSlotBeyondIt) {
    MiniWorld world;
    const std::int32_t last = world.name("Last");
    const auto tables = world.tables();
    testing_support::Pages pages(2);
    world.moveNameSlotsBefore(pages, 1);
    pages.protect(1, testing_support::Access::None);
    const std::int32_t capacity = world.nameHeader.capacity;
    // Its own name index lies past the capacity, which takes the same bound through the full name:
    // class and container still read normally.
    const auto beyond = world.memory.addObject(capacity + 1, world.core, world.classClass);

    for (const std::int32_t count : {capacity + 1, capacity + 1000, INT_MAX}) {
        SCOPED_TRACE(count);
        // Takes effect although the tables were taken earlier, so the count must be read from the
        // header at each call.
        world.nameHeader.count = count;
        EXPECT_EQ(game::NameByIndex(tables, 0), "None");
        EXPECT_EQ(game::NameByIndex(tables, last), "Last");
        // These indices pass a check against the count alone, except capacity + 1 when that is the
        // count itself; the capacity has to stop them.
        for (const std::int32_t index : {capacity, capacity + 1, count - 1}) {
            EXPECT_EQ(game::NameByIndex(tables, index), "UnknownName") << index;
        }
        EXPECT_EQ(game::ObjectFullName(tables, beyond), "Class Core.UnknownName");
    }
}

TEST(ObjectFullName, ClassSpaceThenContainersOutermostFirst) {
    MiniWorld world;
    const auto taGame = world.add("TAGame", 0, world.packageClass);
    const auto poolCycle = world.add("ItemPoolCycle_TA", taGame, world.classClass);
    const auto refill = world.add("RefillPool", poolCycle, world.functionClass);
    const auto noClass = world.add("Orphan", world.core, 0);
    const auto unnamed = world.add("", world.core, world.classClass);
    const auto badName = world.memory.addObject(9999, poolCycle, world.functionClass);
    const auto badContainer = world.memory.addObject(-1, taGame, world.classClass);
    const auto inBadContainer = world.add("Tick", badContainer, world.functionClass);
    const auto badClass = world.memory.addObject(world.name("Thing"), 0, world.memory.addObject(-5, 0, 0));
    const auto tables = world.tables();

    struct Case {
        std::uintptr_t object;
        const char* fullName;
    };
    // A missing or unreadable class, container or own name is replaced in its place and the rest
    // is kept. An empty name is no failure: it leaves "Core." with its dot. An object without a
    // container gets no dot at all.
    const Case cases[] = {
        {world.configOrs, "Class Core.Config_ORS"},
        {refill, "Function TAGame.ItemPoolCycle_TA.RefillPool"},
        {world.core, "Package Core"},
        {noClass, "UnknownName Core.Orphan"},
        {unnamed, "Class Core."},
        {badName, "Function TAGame.ItemPoolCycle_TA.UnknownName"},
        {inBadContainer, "Function TAGame.UnknownName.Tick"},
        {badClass, "UnknownName Thing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::ObjectFullName(tables, c.object), c.fullName);
    }
}

TEST(ObjectFullName, AChainThatNeverEndsStopsAfter64Containers) {
    MiniWorld world;
    const auto a = world.add("A", 0, world.classClass);
    const auto b = world.add("B", a, world.classClass);
    // Written afterwards because b's address is not known until a exists.
    game::Write(a + game::GameObject::Outer, b);  // A inside B inside A ...
    const auto leaf = world.add("Leaf", b, world.functionClass);
    const auto tables = world.tables();

    std::string containers;
    // The walk starts at the leaf's container b, so even depths are B, and each further container
    // goes in front. Depth 63 is an A, giving "A.B." 32 times before "Leaf".
    for (std::size_t depth = 0; depth < game::MaxContainerDepth; ++depth) {
        containers.insert(0, depth % 2 == 0 ? "B." : "A.");
    }
    EXPECT_EQ(game::ObjectFullName(tables, leaf), "Function " + containers + "Leaf");
}

}  // namespace
