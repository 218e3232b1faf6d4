// A host library call that throws inside one of the plugin's entry points: the exception never
// reaches the host. The load goes on with its next step, a grant stops as at a guard, a value-changed
// callback leaves its list as it was, and the settings page ends its frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sandbox/pluginsdk/ui_host.hpp"
#include "tests/end_to_end/match_fixture.hpp"

namespace {

using sandbox::GameBuild;
using testing_support::BallFreeze;
using testing_support::LoadedMatch;
using testing_support::MatchIn;
using testing_support::OnlyDrawn;
using testing_support::Weights;

TEST(HostExceptions, ALoadWhoseRegistrationThrowsRegistersTheOtherVariables) {
    sandbox::Match match(MatchIn(GameBuild::Supported));
    match.host().failNextCall("registerCvar");  // blue 0, the first
    ASSERT_TRUE(match.load());
    EXPECT_EQ(match.loadOutcome(), game::TableStatus::Verified);
    const std::vector<std::string> names = match.host().variableNames();
    EXPECT_EQ(names.size(), 21u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "rumble_enable_blue_BallSpring"), 0);
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    EXPECT_EQ(match.grant(0), "BallFreeze");
}

TEST(HostExceptions, ALoadWhoseLogThrowsStillRegistersTheVariables) {
    sandbox::Match match(MatchIn(GameBuild::WrongFirstName));
    match.host().failNextCall("log");  // the error line
    ASSERT_TRUE(match.load());
    EXPECT_EQ(match.loadOutcome(), game::TableStatus::Mismatch);
    EXPECT_EQ(match.host().variableNames().size(), 22u);
}

class HostExceptionsInAMatch : public LoadedMatch {};

TEST_F(HostExceptionsInAMatch, AGrantWhoseQuestionThrowsStopsAndTheNextOneGrants) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    match.world().setWeight(0, 1.0F);
    match.host().failNextCall("IsInGame");
    game::ItemGrantParams params{match.car(0)};
    match.host().fireEvent(sandbox::GiveItemEvent, match.world().poolCycle(), &params);
    EXPECT_EQ(match.world().weight(0), 1.0F);
    EXPECT_TRUE(match.host().consoleLines().empty());
    EXPECT_TRUE(match.world().scriptCalls().empty());

    EXPECT_EQ(match.grant(0), "BallFreeze");
    EXPECT_EQ(Weights(match.world()), OnlyDrawn({8}));
}

TEST_F(HostExceptionsInAMatch, AValueChangedCallbackWhoseReadThrowsLeavesItsList) {
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, BallFreeze, true));
    match.host().failNextCall("getBoolValue");
    EXPECT_TRUE(match.setItem(selection::TeamSide::Blue, 4, true));  // the host's call returns
    for (int grant = 0; grant < 8; ++grant) {
        EXPECT_EQ(match.grant(0), "BallFreeze");
    }
}

TEST_F(HostExceptionsInAMatch, APageWhoseReadThrowsEndsTheFrameThereAndTheNextFrameIsWhole) {
    sandbox::UiHost ui(match.host(), 680, 600);
    const std::vector<std::string> whole = ui.drawSettingsFrame().outline();
    match.host().failNextCall("getBoolValue");  // the first switch's
    std::vector<std::string> cut;
    EXPECT_NO_THROW(cut = ui.drawSettingsFrame().outline());
    EXPECT_EQ(cut, (std::vector<std::string>{"Blue team items", "Orange team items", "---"}));
    EXPECT_EQ(ui.drawSettingsFrame().outline(), whole);
}

}  // namespace
