// The real module in a game whose memory is not what it should be: unreadable pages in the image,
// names that run to the end of their entry, headers that claim more than they hold, tables of empty
// slots and chains of containers that never end. Whatever it meets, the load and every grant finish
// and the game goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "game/layout.hpp"
#include "game/memory.hpp"
#include "tests/end_to_end/match_fixture.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/pages.hpp"

namespace {

using sandbox::GameBuild;
using sandbox::World;
using testing_support::Access;
using testing_support::BallFreeze;
using testing_support::LoadedMatch;
using testing_support::MatchIn;
using testing_support::OnlyDrawn;
using testing_support::Pages;
using testing_support::Weights;

// Room for a few whole pages inside this executable's image, which the plugin scans at load.
constexpr std::size_t ImageRoom = 8 * 65536;
std::byte PagesInTheImage[ImageRoom];

// An unreadable page of the image with a header right after it, for as long as it lives.
class HoleInTheImage {
public:
    explicit HoleInTheImage(const game::GameArray& header) {
        const std::size_t page = Pages::PageSize();
        const auto room = reinterpret_cast<std::uintptr_t>(PagesInTheImage);
        hole_ = (room + page - 1) / page * page + page;
        header_ = hole_ + page;
        if (header_ + page > room + ImageRoom) {
            throw std::length_error("pages larger than the room for them");
        }
        game::Write(header_, header);
        testing_support::ProtectPages(hole_, page, Access::None);
    }
    ~HoleInTheImage() {
        testing_support::ProtectPages(hole_, Pages::PageSize(), Access::ReadWrite);
        game::Write(header_, game::GameArray{});
    }
    HoleInTheImage(const HoleInTheImage&) = delete;
    HoleInTheImage& operator=(const HoleInTheImage&) = delete;

private:
    std::uintptr_t hole_ = 0;
    std::uintptr_t header_ = 0;
};

TEST(BadGameMemoryAtLoad, AHeaderRightAfterAnUnreadablePageOfTheImageIsFound) {
    // The world's own object table header is missing; the only one lies right after the hole.
    sandbox::Match match(MatchIn(GameBuild::NoObjectTable));
    const HoleInTheImage hole(match.world().memory().objectTable(189766));
    ASSERT_TRUE(match.load());
    EXPECT_EQ(match.loadOutcome(), game::TableStatus::Verified);
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    EXPECT_EQ(match.grant(0), "BallFreeze");
}

// Game memory the test damages after the load; it lives as long as the test.
struct Damage {
    std::vector<std::unique_ptr<Pages>> pages;

    // `bytes` at the end of fresh pages, followed by an unreadable page.
    std::uintptr_t beforeAHole(std::size_t bytes) {
        const std::size_t count = (bytes + Pages::PageSize() - 1) / Pages::PageSize() + 1;
        pages.push_back(std::make_unique<Pages>(count));
        pages.back()->protect(count - 1, Access::None);
        return pages.back()->address(count - 1) - bytes;
    }
};

std::uintptr_t OuterOf(std::uintptr_t object) {
    return game::Read<std::uintptr_t>(object + game::GameObject::Outer);
}

std::int32_t NameIndexOf(std::uintptr_t object) {
    return game::Read<std::int32_t>(object + game::GameObject::NameIndex);
}

// Damage before the load meets the lookup the load makes; damage after it meets only the grants.
enum class When { BeforeLoad, AfterLoad };

struct DamageCase {
    const char* name;
    // Listed by CTest under its name, not as a dump of its bytes.
    friend void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }
    std::function<void(World&, Damage&)> damage;
    When when;
    bool refillFound;
    // The caller's class no longer reads "Class TAGame.ItemPoolCycle_TA": the grants are the game's.
    bool poolRefused = false;
};

class BadGameMemory : public ::testing::TestWithParam<DamageCase> {
protected:
    sandbox::Match match{MatchIn(GameBuild::Supported)};
    Damage damage;
};

TEST_P(BadGameMemory, GrantsFinishAndTheGameGoesOn) {
    if (GetParam().when == When::BeforeLoad) {
        GetParam().damage(match.world(), damage);
    }
    ASSERT_TRUE(match.load());
    ASSERT_EQ(match.loadOutcome(), game::TableStatus::Verified);
    EXPECT_TRUE(match.loadConsole().empty());
    match.plugin()->randomGenerator->seed(20261218u);
    if (GetParam().when == When::AfterLoad) {
        GetParam().damage(match.world(), damage);
    }
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));

    const std::vector<float> before = Weights(match.world());
    for (int grant = 1; grant <= 2; ++grant) {
        SCOPED_TRACE(grant);
        const auto granted = match.grant(0);
        EXPECT_EQ(Weights(match.world()), GetParam().poolRefused ? before : OnlyDrawn({8}));
        const bool refilled = GetParam().refillFound && !GetParam().poolRefused;
        EXPECT_EQ(match.world().refillCount(), refilled ? grant : 0);
        if (refilled) {
            EXPECT_EQ(granted, "BallFreeze");
        }
    }
    EXPECT_EQ(match.host().consoleLineCount(), GetParam().poolRefused ? 1 : 2 * World::ItemCount);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadGameMemory,
    ::testing::Values(
        // A function's name fills its whole entry without a terminator, and the entry ends where an
        // unreadable page begins.
        DamageCase{"UnterminatedName",
                   [](World& world, Damage& damage) {
                       const std::uintptr_t entry = damage.beforeAHole(game::NameEntry::Size);
                       const std::u16string units(game::NameEntry::MaxUnits, u'x');
                       std::memcpy(reinterpret_cast<void*>(entry + game::NameEntry::NameText), units.data(),
                                   units.size() * sizeof(char16_t));
                       const auto index = static_cast<std::size_t>(NameIndexOf(world.giveItemFunction()));
                       world.memory().nameElements()[index] = entry;
                   },
                   When::BeforeLoad, true},
        // After the load, which would refuse the header: the name table's count grows past its
        // capacity, whose last slot ends before an unreadable page, and a function's name index lies
        // between the two.
        DamageCase{
            "NameCountPastCapacity",
            [](World& world, Damage& damage) {
                const auto& slots = world.memory().nameElements();
                const std::size_t bytes = slots.size() * sizeof(std::uintptr_t);
                const std::uintptr_t copy = damage.beforeAHole(bytes);
                std::memcpy(reinterpret_cast<void*>(copy), slots.data(), bytes);
                const std::int32_t capacity = world.nameCount();
                game::Write(World::NameTableHeader(), game::GameArray{copy, capacity + 4096, capacity});
                game::Write(world.giveItemFunction() + game::GameObject::NameIndex, capacity + 100);
            },
            When::AfterLoad, true},
        DamageCase{"NullSlotsButElementZero",
                   [](World& world, Damage&) {
                       auto& slots = world.memory().objectElements();
                       std::fill(slots.begin() + 1, slots.end(), 0);
                   },
                   When::BeforeLoad, false},
        // TAGame lies inside ItemPoolCycle_TA, which lies inside TAGame, ...
        DamageCase{"EndlessChainAboveRefillPool",
                   [](World& world, Damage&) {
                       const std::uintptr_t poolCycleClass = OuterOf(world.refillPoolFunction());
                       game::Write(OuterOf(poolCycleClass) + game::GameObject::Outer, poolCycleClass);
                   },
                   When::BeforeLoad, false, true},
        // RefillPool is still found by its full name, but its container, the callers' class, is no
        // longer a class: the load must not take it for the item-pool-cycle class.
        DamageCase{"RefillPoolInsideSomethingNotAClass",
                   [](World& world, Damage&) {
                       const std::uintptr_t pickupClass = game::Read<std::uintptr_t>(
                           world.pickupComponent(0) + game::GameObject::ObjectClass);
                       game::Write(OuterOf(world.refillPoolFunction()) + game::GameObject::ObjectClass,
                                   pickupClass);
                   },
                   When::BeforeLoad, true, true},
        DamageCase{"AContainerInsideItself",
                   [](World& world, Damage&) {
                       const std::uintptr_t level = OuterOf(world.serverEvent());
                       game::Write(level + game::GameObject::Outer, level);
                   },
                   When::BeforeLoad, true}),
    testing_support::CaseName());

// Tables found by their shape: every later read through them stays inside the memory that was
// readable at load, so what lies elsewhere is skipped, not read.
class ShapeFoundTables : public LoadedMatch {
protected:
    ShapeFoundTables() : LoadedMatch(MatchIn(GameBuild::Patched)) {}
    Damage damage;
};

TEST_F(ShapeFoundTables, TheFirstLookupSkipsObjectsAndNamesInUnreadableMemory) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    // An object and a name entry each on a page that was never readable.
    const std::uintptr_t hole = damage.beforeAHole(0);
    auto& objects = match.world().memory().objectElements();
    const auto empty = std::find(objects.begin() + 1, objects.end(), 0u);
    ASSERT_NE(empty, objects.end());
    *empty = hole;
    const auto index = static_cast<std::size_t>(NameIndexOf(match.world().giveItemFunction()));
    match.world().memory().nameElements()[index] = hole;

    EXPECT_EQ(match.grant(0), "BallFreeze");
    EXPECT_EQ(Weights(match.world()), OnlyDrawn({8}));
    EXPECT_EQ(match.world().refillCount(), 1);
}

}  // namespace
