// The host's two threads at once: its render thread clicks the page's switches, or draws the page,
// while its game thread runs item grants through the hook. A removed lock is caught by ThreadSanitizer (the
// tsan preset, run by scripts/test and CI); the plain build's run catches it only when the threads happen to
// collide.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "host/cvar.hpp"
#include "sandbox/pluginsdk/ui_host.hpp"
#include "tests/end_to_end/match_fixture.hpp"
#include "tests/support/start_gate.hpp"

namespace {

using sandbox::World;
using testing_support::LoadedMatch;

constexpr int Rounds = 2000;
// With k of 11 items enabled, a grant misses a given one with chance at most 10/11.
constexpr int FinalGrants = 300;

// The pickup names the host's variables enable for a side, read after both threads are done.
std::set<std::string> EnabledNow(sandbox::Host& host, const selection::ItemCatalogue& catalogue,
                                 selection::TeamSide side) {
    std::set<std::string> enabled;
    for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
        if (host.variableValue(catalogue.variableName(side, item)) == "1") {
            enabled.insert(World::PickupNames()[static_cast<std::size_t>(item)]);
        }
    }
    return enabled;
}

class SwitchesAndGrants : public LoadedMatch {};

TEST_F(SwitchesAndGrants, OnTwoThreadsTheListsEndAsTheVariablesSay) {
    const selection::ItemCatalogue catalogue;
    const std::set<std::string> pickupNames(World::PickupNames().begin(), World::PickupNames().end());
    // The first grant builds the function map; the rounds are about the lists.
    match.grant(0);

    testing_support::StartGate start(2);
    std::thread render([&] {
        std::mt19937 clicks(20261218u);
        CVarManagerWrapper manager = *match.host().managerHandle();
        start.arriveAndWait();
        for (int round = 0; round < Rounds; ++round) {
            const selection::TeamSide side =
                clicks() % 2 == 0 ? selection::TeamSide::Blue : selection::TeamSide::Orange;
            const auto item = static_cast<selection::ItemIndex>(clicks() % selection::ItemCount);
            // A click flips the switch, as the settings page does.
            CVarWrapper variable = manager.getCvar(catalogue.variableName(side, item));
            variable.setValue(variable.getBoolValue() ? "0" : "1");
        }
    });
    start.arriveAndWait();
    for (int round = 0; round < Rounds; ++round) {
        const auto granted = match.grant(static_cast<std::uint8_t>(round % 2));
        if (granted) {
            ASSERT_TRUE(pickupNames.contains(*granted)) << *granted;
        }
        match.host().clearConsole();
    }
    render.join();

    for (const selection::TeamSide side : {selection::TeamSide::Blue, selection::TeamSide::Orange}) {
        SCOPED_TRACE(side == selection::TeamSide::Blue ? "blue" : "orange");
        std::set<std::string> granted;
        for (int grant = 0; grant < FinalGrants; ++grant) {
            if (const auto item = match.grant(side == selection::TeamSide::Blue ? 0 : 1)) {
                granted.insert(*item);
            }
        }
        EXPECT_EQ(granted, EnabledNow(match.host(), catalogue, side));
    }
}

// The page reads what the grants record while they record it: each frame tells of one whole grant.
TEST_F(SwitchesAndGrants, ThePageTellsOfWholeGrantsWhileTheyRun) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, 8, true));     // Freezer
    ASSERT_TRUE(match.setItem(selection::TeamSide::Orange, 10, true));  // Tornado
    match.grant(0);
    const std::set<std::string> whole = {
        "Last grant: offline, Freezer for a blue car.",
        "Last grant: offline, Tornado for an orange car.",
        "Last grant: in an online match, where the game hands out its own items.",
    };
    // Counted, not timed: enough frames that a record written in two steps is met between them.
    constexpr int Frames = 1000;

    testing_support::StartGate start(2);
    std::atomic<bool> drawing{true};
    std::set<std::string> seen;
    std::thread render([&] {
        // The host's settings window lives on its render thread.
        sandbox::UiHost ui(match.host(), 680, 600);
        start.arriveAndWait();
        for (int frame = 0; frame < Frames; ++frame) {
            for (const auto& line : ui.drawSettingsFrame().lines()) {
                if (line.text.rfind("Last grant: ", 0) == 0) {
                    seen.insert(line.text);
                }
            }
        }
        drawing = false;
    });
    start.arriveAndWait();
    // Blue, orange and an online grant in turn, for as long as the page is drawn.
    for (int round = 0; drawing; ++round) {
        match.host().setOnline(round % 3 == 2);
        match.grant(round % 3 == 0 ? 0 : 255);
        match.host().clearConsole();
    }
    render.join();
    EXPECT_FALSE(seen.empty());
    for (const auto& line : seen) {
        EXPECT_TRUE(whole.contains(line)) << line;
    }
}

}  // namespace
