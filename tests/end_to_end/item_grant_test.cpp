// Item grants through the host's event hook, end to end: the plugin's draw, the pool rewrite, the
// refill call through slot 67 and the simulated game's grant that follows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

#include "game/layout.hpp"
#include "game/memory.hpp"
#include "sandbox/pluginsdk/ui_host.hpp"
#include "tests/end_to_end/match_fixture.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/pages.hpp"

namespace {

using sandbox::GameBuild;
using sandbox::World;
using testing_support::BallFreeze;
using testing_support::LoadedMatch;
using testing_support::MatchIn;
using testing_support::OnlyDrawn;
using testing_support::Weights;

// Builds a new vector of strings on each call, so a caller can compare it directly with the host's
// console lines and may also edit it, as the test of an entry without a pickup erases one name
// from its copy.
std::vector<std::string> PickupNamesInPoolOrder() {
    return {World::PickupNames().begin(), World::PickupNames().end()};
}

class ItemGrant : public LoadedMatch {};

using Asked = std::vector<sandbox::Request::Kind>;
// The three questions in the order the grant handler asks them. A stop case lists the leading part
// of this sequence, so its length tells how far the handler got before it stopped.
constexpr auto Online = sandbox::Request::Kind::IsInOnlineGame;
constexpr auto InGame = sandbox::Request::Kind::IsInGame;
constexpr auto Server = sandbox::Request::Kind::GetGameEventAsServer;

// One way to make a grant stop early. The text of `asked` pins the order of the guards as well as
// their presence: a guard moved ahead of another changes the list even when the grant still stops.
struct StopCase {
    const char* name;
    // Listed by CTest under its name, not as a dump of its bytes.
    friend void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }
    // Kept apart from `fire` so the test can take its snapshots between the two. Whatever the
    // arrangement does to the world or the host is then part of the starting state and not counted
    // against the handler.
    std::function<void(sandbox::Match&)> arrange;
    // The grant event as the game raises it.
    std::function<void(sandbox::Match&)> fire;
    // What the handler asked the host before it stopped, in order.
    Asked asked;
};

// Drops the item that grant returns, so the ordinary grant to team 0 fits the void signature of
// `fire`.
void GrantToBlue(sandbox::Match& match) {
    match.grant(0);
}

// What the plugin asked the host since `from`.
Asked AskedSince(sandbox::Host& host, std::size_t from) {
    // Keeps the kinds alone and drops everything before index `from`. When nothing was asked
    // since, `from` equals the size of the list, the loop does not run and the result is empty,
    // which is what the cases with an empty `asked` expect.
    Asked asked;
    const std::vector<sandbox::Request> requests = host.requests();
    for (std::size_t i = from; i < requests.size(); ++i) {
        asked.push_back(requests[i].kind);
    }
    return asked;
}

// LoadedMatch is already a gtest fixture, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class GrantStops : public LoadedMatch, public ::testing::WithParamInterface<StopCase> {};

// Runs one stop case against a match where an item is enabled for blue. With an empty list a grant
// would have nothing to draw, and an unchanged generator would prove nothing about the guard.
TEST_P(GrantStops, WithNothingLoggedWrittenOrDrawn) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    GetParam().arrange(match);
    const std::vector<float> before = Weights(match.world());
    // A copy of the whole generator, not a reference. Comparing two mt19937 objects compares their
    // full state, so even one number drawn and thrown away shows up at the end of the test.
    const std::mt19937 generator = *match.plugin()->randomGenerator;
    // Taken after the arrangement, so requests made by the load, by setItem or by `arrange` stay
    // out of the comparison.
    const std::size_t requestsBefore = match.host().requests().size();

    GetParam().fire(match);

    EXPECT_EQ(AskedSince(match.host(), requestsBefore), GetParam().asked);
    EXPECT_EQ(match.host().consoleLineCount(), 0u);
    EXPECT_EQ(Weights(match.world()), before);
    EXPECT_TRUE(match.world().scriptCalls().empty());
    EXPECT_EQ(*match.plugin()->randomGenerator, generator);
}

INSTANTIATE_TEST_SUITE_P(
    Guards, GrantStops,
    ::testing::Values(
        // Nothing but the online flag in an online game.
        StopCase{"Online", [](sandbox::Match& m) { m.host().setOnline(true); }, GrantToBlue, {Online}},
        StopCase{
            "NotInGame", [](sandbox::Match& m) { m.host().setInGame(false); }, GrantToBlue, {Online, InGame}},
        StopCase{"NoServerEvent",
                 [](sandbox::Match& m) { m.host().setServerEvent(0); },
                 GrantToBlue,
                 {Online, InGame, Server}},
        StopCase{"NoCar",
                 [](sandbox::Match&) {},
                 [](sandbox::Match& m) { m.world().grantItem(0); },
                 {Online, InGame, Server}},
        StopCase{"NoParameterBlock",
                 [](sandbox::Match&) {},
                 [](sandbox::Match& m) {
                     m.host().fireEvent(sandbox::GiveItemEvent, m.world().poolCycle(), nullptr);
                 },
                 {}},
        StopCase{"CallerAtAddressZero",
                 [](sandbox::Match&) {},
                 [](sandbox::Match& m) {
                     game::ItemGrantParams params{m.car(0)};
                     m.host().fireEvent(sandbox::GiveItemEvent, 0, &params);
                 },
                 {}}),
    testing_support::CaseName());

// The complete successful grant: the weights are rewritten, RefillPool is called once on the pool
// that raised the event, and the game then draws from what is left. BallFreeze is entry 8, so that
// entry alone keeps a chance.
TEST_F(ItemGrant, LeavesOnlyTheDrawnItemAndRefillsOnce) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    // Bytes 12 to 15 of an entry are not the plugin's: they must survive the rewrite.
    const std::uint32_t marker = 0xA5A5A5A5u;
    std::memcpy(reinterpret_cast<void*>(match.world().poolEntry(8) + 12), &marker, sizeof marker);

    const auto granted = match.grant(0);

    EXPECT_EQ(Weights(match.world()), OnlyDrawn({8}));
    EXPECT_EQ(match.world().refillCount(), 1);
    ASSERT_EQ(match.world().scriptCalls().size(), 1u);
    const World::RecordedScriptCall& call = match.world().scriptCalls()[0];
    EXPECT_EQ(call.object, match.world().poolCycle());
    EXPECT_EQ(call.function, match.world().refillPoolFunction());
    EXPECT_EQ(call.firstParameterByte, 0);
    EXPECT_EQ(granted, "BallFreeze");
    // One line per readable entry: its pickup name alone, in pool order.
    EXPECT_EQ(match.host().consoleLines(), PickupNamesInPoolOrder());
    std::uint32_t after = 0;
    std::memcpy(&after, reinterpret_cast<const void*>(match.world().poolEntry(8) + 12), sizeof after);
    EXPECT_EQ(after, marker);
}

// The name table is changed between load and first grant, so a grant that searched by name again
// would call nothing. Three grants show that the function is also kept from one grant to the next.
TEST_F(ItemGrant, TakesTheRefillFunctionFoundAtLoad) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    // RefillPool renamed after the load: a lookup now would find nothing, so the function must come
    // from the load.
    std::vector<std::byte> renamed(game::NameEntry::Size);
    // The vector starts as zero bytes, so whatever follows these seven units in the entry is zero
    // and ends the name. The table keeps this buffer's address, so the buffer has to outlive the
    // last grant below.
    const std::u16string units = u"Renamed";
    std::memcpy(renamed.data() + game::NameEntry::NameText, units.data(), units.size() * sizeof(char16_t));
    const auto index =
        game::Read<std::int32_t>(match.world().refillPoolFunction() + game::GameObject::NameIndex);
    // Only the slot in the name table is redirected. The function object keeps its name index and
    // its address, which is why the calls can still be compared with refillPoolFunction().
    match.world().memory().nameElements()[static_cast<std::size_t>(index)] =
        reinterpret_cast<std::uintptr_t>(renamed.data());
    match.grant(0);
    match.grant(0);
    match.grant(0);

    ASSERT_EQ(match.world().scriptCalls().size(), 3u);
    for (const World::RecordedScriptCall& call : match.world().scriptCalls()) {
        EXPECT_EQ(call.function, match.world().refillPoolFunction());
    }
}

// Blue has an item and orange has none, so the grant to team 1 must not fall back on the other
// team's list. All weights end up without a chance, so the game's draw after the refill yields no
// item.
TEST_F(ItemGrant, ATeamWithNothingEnabledGetsNothingButTheRefillStillRuns) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    EXPECT_EQ(match.grant(1), std::nullopt);
    EXPECT_EQ(Weights(match.world()), OnlyDrawn({}));
    EXPECT_EQ(match.world().refillCount(), 1);
}

// 255 stands for a team number that is neither 0 nor 1. The last grant also shows that a rewrite
// can bring an entry back: BallSpring lost its weight in the two orange grants and must regain it
// when blue draws it.
TEST_F(ItemGrant, EveryTeamNumberButZeroIsServedFromTheOrangeList) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, 0, true));
    ASSERT_TRUE(match.setItem(selection::TeamSide::Orange, 10, true));
    EXPECT_EQ(match.grant(255), "Tornado");
    EXPECT_EQ(match.grant(1), "Tornado");
    EXPECT_EQ(match.grant(0), "BallSpring");
}

TEST_F(ItemGrant, AnEntryWithoutPickupComponentKeepsItsWeightAndIsNotLogged) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, 0, true));
    match.world().setPickupComponent(3, 0);
    match.world().setWeight(3, 2.0F);

    match.grant(0);

    // OnlyDrawn describes a pool in which every entry was rewritten, so the skipped entry has to
    // be put back by hand: index 3 keeps the 2.0 set above.
    std::vector<float> expected = OnlyDrawn({0});
    expected[3] = 2.0F;
    EXPECT_EQ(Weights(match.world()), expected);
    std::vector<std::string> names = PickupNamesInPoolOrder();
    names.erase(names.begin() + 3);
    EXPECT_EQ(match.host().consoleLines(), names);
}

// Entry 5 is pointed at the pickup of entry 8, so two entries now stand for BallFreeze. Both must
// keep a weight, which means the rewrite decides by the entry's pickup and not by its position in
// the pool.
TEST_F(ItemGrant, EveryEntryOfTheDrawnItemKeepsAChance) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    match.world().setPickupComponent(5, match.world().pickupComponent(8));
    match.grant(0);
    EXPECT_EQ(Weights(match.world()), OnlyDrawn({5, 8}));
}

struct EmptyPoolCase {
    const char* name;
    // Listed by CTest under its name, not as a dump of its bytes.
    friend void PrintTo(const EmptyPoolCase& c, std::ostream* out) { *out << c.name; }
    std::function<void(World&)> empty;
};

// Pools that are valid but hold no entry. They differ from the refused pools below in that the
// plugin still handles the grant and calls the refill.
class EmptyPools : public LoadedMatch, public ::testing::WithParamInterface<EmptyPoolCase> {};

TEST_P(EmptyPools, VisitNoEntryButStillRefill) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    const std::vector<float> before = Weights(match.world());
    GetParam().empty(match.world());

    match.grant(0);

    EXPECT_EQ(match.host().consoleLineCount(), 0u);
    EXPECT_EQ(Weights(match.world()), before);
    EXPECT_EQ(match.world().refillCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Pools, EmptyPools,
                         ::testing::Values(EmptyPoolCase{"CountZero",
                                                         [](World& world) { world.setPoolCount(0); }}),
                         testing_support::CaseName());

// Compared as a whole line, so a change to the plugin's wording must be made here too.
constexpr const char* PoolRefusedLine =
    "(onGiveItem) Error: the item pool does not have the layout this plugin knows";

// The pool's 16-byte entries as bytes: a refused grant changes none of them.
std::vector<std::byte> PoolBytes(World& world) {
    // Covers the world's full set of entries whatever the pool's count says at the moment.
    // RefusedPools calls this after the damage, so poolEntry(0) must be readable even in the cases
    // that set the pool's data pointer to null or near an unreadable page.
    std::vector<std::byte> bytes(World::ItemCount * sizeof(game::PoolEntry));
    std::memcpy(bytes.data(), reinterpret_cast<const void*>(world.poolEntry(0)), bytes.size());
    return bytes;
}

// One kind of damage that makes the plugin refuse the pool. `damage` gets the two pages as well,
// for the cases that need an address whose memory cannot be read.
struct RefusedPoolCase {
    const char* name;
    friend void PrintTo(const RefusedPoolCase& c, std::ostream* out) { *out << c.name; }
    std::function<void(World&, const testing_support::Pages&)> damage;
};

class RefusedPools : public LoadedMatch, public ::testing::WithParamInterface<RefusedPoolCase> {
protected:
    // Page 0 readable, page 1 not.
    testing_support::Pages pages{2};
};

// Each case damages the pool, a pickup or the caller after the load and then grants twice. The
// second grant shows both that the refusal holds and that its message is not repeated.
TEST_P(RefusedPools, LeaveTheGrantToTheGameAndSaySoOnce) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    pages.protect(1, testing_support::Access::None);
    GetParam().damage(match.world(), pages);
    const std::vector<std::byte> before = PoolBytes(match.world());

    for (int grant = 0; grant < 2; ++grant) {
        // The game's own draw from its own weights.
        EXPECT_TRUE(match.grant(0).has_value());
    }

    // Bytes are compared instead of weights because a NaN is not equal to itself: in the WeightNaN
    // case a comparison of floats would fail although nothing had changed.
    EXPECT_EQ(PoolBytes(match.world()), before);
    EXPECT_EQ(match.world().refillCount(), 0);
    EXPECT_TRUE(match.world().scriptCalls().empty());
    // The single expected line also proves that no pickup name was logged, so the pool was refused
    // before any entry was reported.
    EXPECT_EQ(match.host().consoleLines(), std::vector<std::string>{PoolRefusedLine});
}

INSTANTIATE_TEST_SUITE_P(
    Pools, RefusedPools,
    ::testing::Values(
        RefusedPoolCase{"CountNegative", [](World& world, const auto&) { world.setPoolCount(-3); }},
        RefusedPoolCase{"CountOver64", [](World& world, const auto&) { world.setPoolCount(65); }},
        // The count claims entries the pool has no memory for.
        RefusedPoolCase{"NullDataPositiveCount", [](World& world, const auto&) { world.setPoolData(0); }},
        RefusedPoolCase{"DataRunsIntoAnUnreadablePage",
                        [](World& world, const testing_support::Pages& pages) {
                            world.setPoolData(pages.address(1) - 4 * sizeof(game::PoolEntry));
                        }},
        // All but the last entry readable.
        RefusedPoolCase{"DataEndsOneEntryShort",
                        [](World& world, const testing_support::Pages& pages) {
                            constexpr std::size_t Readable = (World::ItemCount - 1) * sizeof(game::PoolEntry);
                            const std::uintptr_t data = pages.address(1) - Readable;
                            std::memcpy(reinterpret_cast<void*>(data),
                                        reinterpret_cast<const void*>(world.poolEntry(0)), Readable);
                            world.setPoolData(data);
                        }},
        RefusedPoolCase{
            "WeightNaN",
            [](World& world, const auto&) { world.setWeight(4, std::numeric_limits<float>::quiet_NaN()); }},
        RefusedPoolCase{"WeightNegative", [](World& world, const auto&) { world.setWeight(4, -0.5F); }},
        RefusedPoolCase{"WeightOver1000", [](World& world, const auto&) { world.setWeight(4, 1000.5F); }},
        RefusedPoolCase{"PickupUnreadable",
                        [](World& world, const testing_support::Pages& pages) {
                            world.setPickupComponent(2, pages.address(1));
                        }},
        RefusedPoolCase{"PickupOfAnUnreadableClass",
                        [](World& world, const testing_support::Pages& pages) {
                            game::Write(world.pickupComponent(2) + game::GameObject::ObjectClass,
                                        pages.address(1));
                        }},
        RefusedPoolCase{"PickupWithoutClass",
                        [](World& world, const auto&) {
                            game::Write<std::uintptr_t>(
                                world.pickupComponent(2) + game::GameObject::ObjectClass, 0);
                        }},
        // The pickup's class is an object that is not a class: a pickup component.
        RefusedPoolCase{"PickupOfAClassThatIsNotAClass",
                        [](World& world, const auto&) {
                            game::Write(world.pickupComponent(2) + game::GameObject::ObjectClass,
                                        world.pickupComponent(0));
                        }},
        // The caller's class is some other class.
        RefusedPoolCase{"CallerOfAnotherClass",
                        [](World& world, const auto&) {
                            game::Write(world.poolCycle() + game::GameObject::ObjectClass,
                                        game::Read<std::uintptr_t>(world.pickupComponent(0) +
                                                                   game::GameObject::ObjectClass));
                        }}),
    testing_support::CaseName());

// A refusal applies to the pool as it is at that grant and is not remembered: once the count is
// right again, the next grant is handled in full. The refill count of 1 belongs to that second
// grant.
TEST_F(ItemGrant, APoolTheGameRebuildsIsCheckedAgain) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    const std::vector<float> before = Weights(match.world());
    match.world().setPoolCount(65);
    match.grant(0);
    EXPECT_EQ(Weights(match.world()), before);

    match.world().setPoolCount(static_cast<std::int32_t>(World::ItemCount));
    EXPECT_EQ(match.grant(0), "BallFreeze");
    EXPECT_EQ(Weights(match.world()), OnlyDrawn({8}));
    EXPECT_EQ(match.world().refillCount(), 1);
}

// --- the verdicts of the pool check ---------------------------------------------------------------

// The item-pool-cycle object as far as a grant reads it: up to the end of its pool's header.
constexpr std::size_t CallerBytes = game::ItemPoolCycle::Pool + sizeof(game::GameArray);

std::uintptr_t AddressOf(const void* memory) {
    return reinterpret_cast<std::uintptr_t>(memory);
}

// The class of the pickup components: a class, but not the item-pool-cycle class.
std::uintptr_t PickupClass(World& world) {
    return game::Read<std::uintptr_t>(world.pickupComponent(0) + game::GameObject::ObjectClass);
}

// The grant event for a blue car, with `caller` as the event's caller.
void GrantAt(sandbox::Match& match, std::uintptr_t caller) {
    game::ItemGrantParams params{match.car(0)};
    match.host().fireEvent(sandbox::GiveItemEvent, caller, &params);
}

// Weights a grant that writes would change: every entry's 1.0.
void EvenWeights(World& world) {
    for (std::size_t i = 0; i < World::ItemCount; ++i) {
        world.setWeight(i, 1.0F);
    }
}

template <typename T>
std::vector<std::byte> BytesOf(const std::vector<T>& elements) {
    const auto* first = reinterpret_cast<const std::byte*>(elements.data());
    return {first, first + elements.size() * sizeof(T)};
}

// The world's eleven pool entries, then entries of weight 1.0 without a pickup component up to `entries`.
std::vector<game::PoolEntry> CopyOfThePool(World& world, std::size_t entries) {
    std::vector<game::PoolEntry> pool(entries, game::PoolEntry{0, 1.0F, 0});
    std::memcpy(pool.data(), reinterpret_cast<const void*>(world.poolEntry(0)),
                World::ItemCount * sizeof(game::PoolEntry));
    return pool;
}

struct ChangeCase {
    const char* name;
    friend void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }
    // Before the accepted grant, into memory the test keeps.
    std::function<void(World&, std::vector<game::PoolEntry>& pool)> arrange;
    // Changes the game after the accepted grant, into memory the test keeps; the next grant's caller.
    std::function<std::uintptr_t(World&, std::vector<game::PoolEntry>& pool,
                                 std::vector<std::uint64_t>& caller)>
        change;
};

class ChangesAfterAnAcceptedGrant : public LoadedMatch, public ::testing::WithParamInterface<ChangeCase> {
protected:
    std::vector<game::PoolEntry> movedPool;
    std::vector<std::uint64_t> otherCaller;
};

TEST_P(ChangesAfterAnAcceptedGrant, AreCheckedBeforeTheNextGrantWritesAByte) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    GetParam().arrange(match.world(), movedPool);
    ASSERT_EQ(match.grant(0), "BallFreeze");
    EvenWeights(match.world());
    for (game::PoolEntry& entry : movedPool) {
        entry.weight = 1.0F;
    }
    const std::uintptr_t caller = GetParam().change(match.world(), movedPool, otherCaller);
    const std::vector<std::byte> pool = PoolBytes(match.world());
    const std::vector<std::byte> moved = BytesOf(movedPool);
    match.host().clearConsole();

    GrantAt(match, caller);

    EXPECT_EQ(PoolBytes(match.world()), pool);
    EXPECT_EQ(BytesOf(movedPool), moved);
    EXPECT_EQ(match.world().scriptCalls().size(), 1u);  // the accepted grant's refill alone
    EXPECT_EQ(match.host().consoleLines(), std::vector<std::string>{PoolRefusedLine});
}

void NothingBefore(World&, std::vector<game::PoolEntry>&) {}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangesAfterAnAcceptedGrant,
    ::testing::Values(
        // The game rebuilds its pool in another array, of the same count, whose entries do not pass.
        ChangeCase{"PoolMovedWithTheSameCount", NothingBefore,
                   [](World& world, std::vector<game::PoolEntry>& pool, std::vector<std::uint64_t>&) {
                       pool = CopyOfThePool(world, World::ItemCount);
                       pool[4].weight = 1000.5F;
                       world.setPoolData(AddressOf(pool.data()));
                       return world.poolCycle();
                   }},
        // The pool's data stays where it was accepted; its count grows past 64.
        ChangeCase{"PoolGrownPast64",
                   [](World& world, std::vector<game::PoolEntry>& pool) {
                       pool = CopyOfThePool(world, 65);
                       world.setPoolData(AddressOf(pool.data()));
                   },
                   [](World& world, std::vector<game::PoolEntry>&, std::vector<std::uint64_t>&) {
                       world.setPoolCount(65);
                       return world.poolCycle();
                   }},
        // A caller like the accepted one, at another address, of another class.
        ChangeCase{
            "ACallerOfAnotherClassElsewhere", NothingBefore,
            [](World& world, std::vector<game::PoolEntry>&, std::vector<std::uint64_t>& caller) {
                caller.resize(CallerBytes / sizeof(std::uint64_t));
                std::memcpy(caller.data(), reinterpret_cast<const void*>(world.poolCycle()), CallerBytes);
                game::Write(AddressOf(caller.data()) + game::GameObject::ObjectClass, PickupClass(world));
                return AddressOf(caller.data());
            }}),
    testing_support::CaseName());

struct CallerEndCase {
    const char* name;
    friend void PrintTo(const CallerEndCase& c, std::ostream* out) { *out << c.name; }
    // How much of a copy of the item-pool-cycle object lies before an unreadable page.
    std::size_t readableBytes;
    bool accepted;
};

class CallersBeforeAnUnreadablePage : public LoadedMatch,
                                      public ::testing::WithParamInterface<CallerEndCase> {
protected:
    // Page 0 readable, page 1 not.
    testing_support::Pages pages{2};
};

TEST_P(CallersBeforeAnUnreadablePage, AreReadOnlyWhereReadableAndRefusedWithoutAFault) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    pages.protect(1, testing_support::Access::None);
    const std::uintptr_t caller = pages.address(1) - GetParam().readableBytes;
    std::memcpy(reinterpret_cast<void*>(caller), reinterpret_cast<const void*>(match.world().poolCycle()),
                std::min(GetParam().readableBytes, CallerBytes));
    EvenWeights(match.world());
    const std::vector<std::byte> before = PoolBytes(match.world());

    GrantAt(match, caller);

    if (GetParam().accepted) {
        EXPECT_EQ(Weights(match.world()), OnlyDrawn({8}));
        ASSERT_EQ(match.world().scriptCalls().size(), 1u);
        EXPECT_EQ(match.world().scriptCalls()[0].object, caller);
    } else {
        EXPECT_EQ(PoolBytes(match.world()), before);
        EXPECT_TRUE(match.world().scriptCalls().empty());
        EXPECT_EQ(match.host().consoleLines(), std::vector<std::string>{PoolRefusedLine});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CallersBeforeAnUnreadablePage,
    ::testing::Values(CallerEndCase{"BeforeItsClass", game::GameObject::ObjectClass, false},
                      CallerEndCase{"BeforeItsPoolHeader", game::ItemPoolCycle::Pool, false},
                      CallerEndCase{"InsideItsPoolHeader", game::ItemPoolCycle::Pool + 8, false},
                      CallerEndCase{"AfterItsPoolHeader", CallerBytes, true}),
    testing_support::CaseName());

struct BoundCase {
    const char* name;
    friend void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }
    // Pool entries: the world's eleven, then entries without a pickup component.
    std::int32_t entries;
    // Entry 4's weight.
    float weight;
    bool accepted;
};

class PoolBounds : public LoadedMatch, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(PoolBounds, PassAtTheBoundAndNotOnePastIt) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    std::vector<game::PoolEntry> pool =
        CopyOfThePool(match.world(), static_cast<std::size_t>(GetParam().entries));
    for (std::size_t i = 0; i < World::ItemCount; ++i) {
        pool[i].weight = i == 4 ? GetParam().weight : 1.0F;
    }
    match.world().setPoolData(AddressOf(pool.data()));
    match.world().setPoolCount(GetParam().entries);
    const std::vector<std::byte> before = BytesOf(pool);

    match.grant(0);

    if (GetParam().accepted) {
        for (std::size_t i = 0; i < pool.size(); ++i) {
            EXPECT_EQ(pool[i].weight, i == 8 ? 2.0F : i < World::ItemCount ? 0.0F : 1.0F) << i;
        }
        EXPECT_EQ(match.world().refillCount(), 1);
        EXPECT_EQ(match.host().consoleLines(), PickupNamesInPoolOrder());
    } else {
        EXPECT_EQ(BytesOf(pool), before);
        EXPECT_EQ(match.world().refillCount(), 0);
        EXPECT_EQ(match.host().consoleLines(), std::vector<std::string>{PoolRefusedLine});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, PoolBounds,
    ::testing::Values(BoundCase{"SixtyFourEntries", 64, 1.0F, true},
                      BoundCase{"SixtyFiveEntries", 65, 1.0F, false}, BoundCase{"WeightZero", 11, 0.0F, true},
                      BoundCase{"WeightAThousand", 11, 1000.0F, true},
                      BoundCase{"WeightJustOverAThousand", 11, std::nextafter(1000.0F, 2000.0F), false}),
    testing_support::CaseName());

// One plugin object loaded again and again, as a host reloads a plugin without unloading its module:
// each load's grants start from nothing, whatever the loads before them accepted, refused or said. The
// hooks of the earlier loads stay with the host and run too.
TEST(ReloadsOfOnePluginObject, EachLoadChecksAfreshAndTellsOfItsOwnGrants) {
    sandbox::Match match(MatchIn(GameBuild::Supported));
    ASSERT_TRUE(match.load());
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    World& world = match.world();
    const std::uintptr_t poolCycleClass =
        game::Read<std::uintptr_t>(world.poolCycle() + game::GameObject::ObjectClass);
    struct Load {
        const char* what;
        std::function<void()> before;
        bool accepted;
    };
    const Load loads[] = {
        {"the first load", [] {}, true},
        // The caller that the load before accepted is now of another class.
        {"a caller of another class",
         [&] { game::Write(world.poolCycle() + game::GameObject::ObjectClass, PickupClass(world)); }, false},
        {"the caller restored",
         [&] { game::Write(world.poolCycle() + game::GameObject::ObjectClass, poolCycleClass); }, true},
        {"a pool of 65 entries", [&] { world.setPoolCount(65); }, false},
        {"the pool restored", [&] { world.setPoolCount(World::ItemCount); }, true},
        {"a pool of 65 entries again", [&] { world.setPoolCount(65); }, false},
    };
    const auto page = [&] {
        sandbox::UiHost ui(match.host(), 680, 600);
        return ui.drawSettingsFrame().outline();
    };
    const auto says = [](const std::vector<std::string>& outline, const std::string& line) {
        return std::find(outline.begin(), outline.end(), line) != outline.end();
    };
    constexpr const char* RefusedOnThePage =
        "Brawl Mix is not at work: this version of the game hands out items in a new way.";
    constexpr const char* NoGrantYet = "Last grant: none since the plugin was loaded.";
    constexpr const char* Drawn = "Last grant: offline, Freezer for a blue car.";
    constexpr const char* NoneDrawn = "Last grant: none by Brawl Mix; the game hands out its own items.";
    bool first = true;
    for (const Load& load : loads) {
        SCOPED_TRACE(load.what);
        if (!first) {
            match.host().plugin()->onUnload();
            match.host().plugin()->onLoad();
        }
        first = false;
        ASSERT_TRUE(match.plugin()->tablesVerified);
        load.before();
        EXPECT_TRUE(says(page(), NoGrantYet));
        EvenWeights(world);
        const std::vector<std::byte> before = PoolBytes(world);
        match.host().clearConsole();
        for (int grant = 0; grant < 2; ++grant) {
            const auto granted = match.grant(0);
            if (load.accepted) {
                EXPECT_EQ(granted, "BallFreeze");
            }
        }
        if (load.accepted) {
            EXPECT_EQ(Weights(world), OnlyDrawn({8}));
        } else {
            EXPECT_EQ(PoolBytes(world), before);
            // Once in the load, however many grants and hooks.
            EXPECT_EQ(match.host().consoleLines(), std::vector<std::string>{PoolRefusedLine});
        }
        const std::vector<std::string> outline = page();
        EXPECT_EQ(says(outline, RefusedOnThePage), !load.accepted);
        EXPECT_TRUE(says(outline, load.accepted ? Drawn : NoneDrawn));
    }
}

// A loaded match whose world has no RefillPool function, chosen by the second argument of MatchIn.
class WithoutRefillFunction : public LoadedMatch {
protected:
    WithoutRefillFunction() : LoadedMatch(MatchIn(GameBuild::Supported, false)) {}
};

TEST_F(WithoutRefillFunction, WeightsAreWrittenButNothingIsCalledGrantAfterGrant) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    for (int grant = 0; grant < 3; ++grant) {
        // Gives entry 0 a chance again before every grant. Without it the second and third rounds
        // would pass on the weights the first one left behind.
        match.world().setWeight(0, 1.0F);
        match.grant(0);
        EXPECT_EQ(Weights(match.world()), OnlyDrawn({8}));
        EXPECT_TRUE(match.world().scriptCalls().empty());
    }
}

// GiveItem's name entry replaced by one that reads "RefillPool": the world then has a refill function.
class WithoutRefillFunctionUntilRenamed : public WithoutRefillFunction {
protected:
    // Leaves the GiveItem object where it is and swaps the entry its name index leads to. A lookup
    // by name made after this finds GiveItem's address under the name RefillPool.
    void renameGiveItemRefillPool() {
        const std::u16string units = u"RefillPool";
        std::memcpy(renamed.data() + game::NameEntry::NameText, units.data(),
                    units.size() * sizeof(char16_t));
        const auto index =
            game::Read<std::int32_t>(match.world().giveItemFunction() + game::GameObject::NameIndex);
        match.world().memory().nameElements()[static_cast<std::size_t>(index)] =
            reinterpret_cast<std::uintptr_t>(renamed.data());
    }

    // A member, because the name table holds its address after the helper returns and the grants
    // that follow may read it. The zero bytes it starts with end the ten-unit name.
    std::vector<std::byte> renamed = std::vector<std::byte>(game::NameEntry::Size);
};

// The load's lookup found nothing and kept nothing: the first grant looks at the table as it is then.
TEST_F(WithoutRefillFunctionUntilRenamed, TheFirstGrantLooksAtTheTableAsItIsThen) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    // Placed after the load and before the first grant. The next test differs only in renaming
    // after the first grant, and the two together fix the moment at which the lookup is settled.
    renameGiveItemRefillPool();
    match.grant(0);
    match.grant(0);
    ASSERT_EQ(match.world().scriptCalls().size(), 2u);
    // The second call is checked because the first grant made the lookup: the function it found
    // must also serve the grant after it.
    EXPECT_EQ(match.world().scriptCalls()[1].function, match.world().giveItemFunction());
}

// The first grant's lookup found nothing: later ones answer from the table as it was then.
TEST_F(WithoutRefillFunctionUntilRenamed, LaterGrantsDoNotSeeARenameAfterTheFirstGrant) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    match.grant(0);
    renameGiveItemRefillPool();
    match.grant(0);
    match.grant(0);
    EXPECT_TRUE(match.world().scriptCalls().empty());
}

// The map of script functions lives as long as the module, as the game's own functions do: a later
// load answers its lookup from the map an earlier load's grant made, and a lookup that finds nothing
// there keeps it. Only the load's own first lookup, when it finds nothing, leaves no map behind.
TEST_F(WithoutRefillFunctionUntilRenamed, ALaterLoadAnswersFromTheMapAnEarlierGrantMade) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    match.grant(0);  // makes the map, which holds no RefillPool
    renameGiveItemRefillPool();
    match.host().plugin()->onUnload();
    match.host().plugin()->onLoad();
    ASSERT_TRUE(match.plugin()->tablesVerified);
    match.grant(0);
    match.grant(0);
    EXPECT_EQ(Weights(match.world()), OnlyDrawn({8}));
    EXPECT_TRUE(match.world().scriptCalls().empty());
}

// A value the variable already holds causes no change event, so the lists can be right only if the
// load itself reads the variables. Both ways a value can precede the load are covered.
TEST(ItemGrantAfterLoad, AVariableTheHostAlreadyHeldIsHandedOut) {
    sandbox::Match match(MatchIn(GameBuild::Supported));
    // Restored by the host before the plugin loads.
    sandbox::Variable restored{};
    restored.name = "rumble_enable_orange_BallLasso";
    restored.value = "1";
    match.host().registerVariable(restored);
    ASSERT_TRUE(match.load());
    EXPECT_EQ(match.grant(1), "BallLasso");

    // Kept by the host across an unload and a new load of the module.
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, 4, true));
    // The host object and its variables outlive the module. After the second load both teams must
    // get their items without another setItem.
    match.unload();
    ASSERT_TRUE(match.load());
    EXPECT_EQ(match.grant(0), "BallVelcro");
    EXPECT_EQ(match.grant(1), "BallLasso");
}

// Counts what 3000 grants hand out and measures how far the three counts lie from an even split,
// with a chi-square sum.
TEST_F(ItemGrant, ThreeEnabledItemsAreGrantedInEvenShares) {
    const std::vector<selection::ItemIndex> enabled = {2, 6, 9};
    for (const selection::ItemIndex item : enabled) {
        ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, item, true));
    }
    constexpr int Grants = 3000;
    std::map<std::string, int> received;
    for (int grant = 0; grant < Grants; ++grant) {
        // A grant without an item is counted under its own key, so it makes a fourth entry in the
        // map and fails the size check below.
        ++received[match.grant(0).value_or("nothing")];
    }
    ASSERT_EQ(received.size(), enabled.size());
    double chiSquare = 0;
    for (const selection::ItemIndex item : enabled) {
        const double observed = received[World::PickupNames()[static_cast<std::size_t>(item)]];
        const double expected = Grants / 3.0;
        // With 1000 expected for each item, counts of 1040, 980 and 980 give 1.6 + 0.4 + 0.4 =
        // 2.4, well under the limit. An enabled item that never came up would add 1000 by itself.
        chiSquare += (observed - expected) * (observed - expected) / expected;
    }
    // 13.82: the 0.1 % point of chi-square with two degrees of freedom; the seed is fixed.
    EXPECT_LT(chiSquare, 13.82);
}

}  // namespace

namespace {

struct BuildGrantCase {
    const char* name;
    friend void PrintTo(const BuildGrantCase& c, std::ostream* out) { *out << c.name; }
    GameBuild build;
    // Whether the grants follow the choices; else they are the game's own.
    bool follow;
};

// Not derived from LoadedMatch, since the build comes from the parameter: the test makes and loads
// its own match.
class GrantsInBuilds : public ::testing::TestWithParam<BuildGrantCase> {};

TEST_P(GrantsInBuilds, FollowTheChoicesOnlyWhereThePluginKnowsThePool) {
    sandbox::Match match(MatchIn(GetParam().build));
    ASSERT_TRUE(match.load());
    // Asserted for every build, PatchedLayout included. There the tables are found as usual and
    // the difference shows only when a grant examines the pool.
    ASSERT_EQ(match.loadOutcome(), game::TableStatus::Verified);
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    // Drops whatever the load and setItem printed, so the line counts below belong to the grants
    // alone.
    match.host().clearConsole();
    const std::vector<std::byte> before = PoolBytes(match.world());

    constexpr int Grants = 20;
    int frozen = 0;
    for (int grant = 0; grant < Grants; ++grant) {
        frozen += match.grant(0) == "BallFreeze" ? 1 : 0;
    }

    if (GetParam().follow) {
        EXPECT_EQ(frozen, Grants);
        EXPECT_EQ(Weights(match.world()), OnlyDrawn({8}));
        EXPECT_EQ(match.world().refillCount(), Grants);
        EXPECT_EQ(match.host().consoleLineCount(), Grants * World::ItemCount);
    } else {
        // The game's own draw may give BallFreeze now and then, so the test asks only that not all
        // twenty grants did.
        EXPECT_LT(frozen, Grants);
        EXPECT_EQ(PoolBytes(match.world()), before);
        EXPECT_EQ(match.world().refillCount(), 0);
        EXPECT_EQ(match.host().consoleLines(), std::vector<std::string>{PoolRefusedLine});
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, GrantsInBuilds,
                         ::testing::Values(BuildGrantCase{"Supported", GameBuild::Supported, true},
                                           BuildGrantCase{"OtherBuild", GameBuild::OtherBuild, true},
                                           BuildGrantCase{"Grown", GameBuild::Grown, true},
                                           BuildGrantCase{"Patched", GameBuild::Patched, true},
                                           BuildGrantCase{"Decoys", GameBuild::Decoys, true},
                                           BuildGrantCase{"PatchedLayout", GameBuild::PatchedLayout, false}),
                         testing_support::CaseName());

}  // namespace
