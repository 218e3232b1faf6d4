// The settings page of the module loaded into a match: what its status lines say after each kind of
// load and grant, and what its team buttons write through the host.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "sandbox/pluginsdk/ui_host.hpp"
#include "tests/end_to_end/match_fixture.hpp"
#include "tests/support/case_name.hpp"

namespace {

using selection::ItemCatalogue;
using selection::ItemCount;
using selection::ItemIndex;
using selection::TeamSide;

using sandbox::GameBuild;
using sandbox::PageElement;
using sandbox::Request;
using ::testing::ElementsAreArray;
using ::testing::Eq;
using ::testing::IsEmpty;
using ::testing::Matcher;
using ::testing::Not;
using testing_support::MatchIn;

// Draws the plugin's settings page in a simulated UI and compares its whole outline with an
// expected list: fixed page steps, then status lines, then six buttons. The status cases bring a
// match into some state through switches, grants and host settings before the frame is drawn. Two
// further tests look at the page when variables outlive the load that made them. The button tests
// click a label found in the drawn frame, read the resulting writes from the host's request log,
// and then grant items to see that the plugin's draws follow.
constexpr int FrameWidth = 680;
constexpr int FrameHeight = 600;
constexpr const char* Warning = "Something went wrong. Try reloading the plugin or rebooting the game";
// Positions in the item catalogue, also used to index the pickup names. Tornado at 10 is the last
// of the 11 items.
constexpr ItemIndex Freezer = 8;
constexpr ItemIndex Tornado = 10;

// In the order the page draws them. The outline tests append the list as it stands, so a button
// moved on the page has to move here as well.
const std::vector<std::string> Buttons = {"[Blue all on]",    "[Blue all off]",   "[Orange all on]",
                                          "[Orange all off]", "[Orange as blue]", "[Blue as orange]"};

// The page's own steps, unchanged: titles, the warning when the tables are not verified, the 22
// switches, the credit lines; then the status block's separator.
std::vector<Matcher<std::string>> PageSteps(bool warning) {
    const ItemCatalogue catalogue;
    // Without the warning this makes 29 steps: 2 titles, a separator, 22 switches, a separator, 2
    // credit lines and the last separator. The warning adds one, between the titles and the first
    // separator.
    std::vector<Matcher<std::string>> steps{Eq("Blue team items"), Eq("Orange team items")};
    if (warning) {
        steps.push_back(Eq(Warning));
    }
    steps.push_back(Eq("---"));
    // The switch labels do not name a team, so the same display names are expected twice, once for
    // each column.
    for (int column = 0; column < 2; ++column) {
        for (const auto& name : catalogue.displayNames) {
            steps.push_back(Eq(name));
        }
    }
    steps.push_back(Eq("---"));
    // The two credit lines only have to contain something; their wording can change without
    // breaking these tests.
    steps.push_back(Not(IsEmpty()));
    steps.push_back(Not(IsEmpty()));
    steps.push_back(Eq("---"));
    return steps;
}

constexpr const char* AtWork =
    "Brawl Mix is at work in offline matches: each car gets an item switched on for its team.";
constexpr const char* UntilSupported =
    "Every match gets the game's own items until Brawl Mix supports this version of the game.";
constexpr const char* SwitchesKept = "The switches keep your choices; they count again once it does.";
constexpr const char* NoBlue = "No blue item is on: blue cars get no items at all.";
constexpr const char* NoOrange = "No orange item is on: orange cars get no items at all.";
constexpr const char* NoGrantYet = "Last grant: none since the plugin was loaded.";
constexpr const char* GamesOwnGrants = "Last grant: none by Brawl Mix; the game hands out its own items.";

// What the page holds around its status block.
enum class Page {
    Switches,
    // The tables not verified: the warning line under the column titles.
    WarningAndSwitches,
    // No switch to draw: the page ends at the first, its status block not drawn.
    EndsEarly,
};

struct StatusCase {
    const char* name;
    friend void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }
    GameBuild build;
    // Items switched on before anything else happens.
    std::vector<std::pair<TeamSide, ItemIndex>> on;
    // What happens in the match before the page is drawn.
    std::function<void(sandbox::Match&)> play;
    Page page;
    std::vector<std::string> status;
    // The host kept an earlier load's variables, which this load would not have registered.
    bool variablesKept = false;
};

// For cases that need no action. An empty std::function would throw when called, so they pass this
// instead.
void NoGrant(sandbox::Match&) {}

class StatusLines : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusLines, FollowThePagesStepsAndSayWhatThePluginDoes) {
    const StatusCase& c = GetParam();
    sandbox::Match match(MatchIn(c.build));
    if (c.variablesKept) {
        const ItemCatalogue catalogue;
        for (const TeamSide side : {TeamSide::Blue, TeamSide::Orange}) {
            for (ItemIndex item = 0; item < ItemCount; ++item) {
                match.host().registerVariable({&match.host(), catalogue.variableName(side, item), "0",
                                               catalogue.variableDescription(side, item), true, true, 0.0f,
                                               true, 1.0f, true});
            }
        }
    }
    ASSERT_TRUE(match.load());
    for (const auto& [side, item] : c.on) {
        ASSERT_TRUE(match.setItem(side, item, true));
    }
    c.play(match);
    sandbox::UiHost ui(match.host(), FrameWidth, FrameHeight);
    const std::vector<std::string> outline = ui.drawSettingsFrame().outline();

    std::vector<Matcher<std::string>> expected;
    if (c.page == Page::EndsEarly) {
        // The one line under the warning that the page of a game update needs.
        expected = {Eq("Blue team items"), Eq("Orange team items"), Eq(Warning), Eq(UntilSupported),
                    Eq("---")};
    } else {
        expected = PageSteps(c.page == Page::WarningAndSwitches);
        for (const auto& line : c.status) {
            expected.push_back(Eq(line));
        }
        for (const auto& button : Buttons) {
            expected.push_back(Eq(button));
        }
    }
    EXPECT_THAT(outline, ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(
    States, StatusLines,
    ::testing::Values(
        StatusCase{"FreshInstall",
                   GameBuild::Supported,
                   {},
                   NoGrant,
                   Page::Switches,
                   {AtWork, NoBlue, NoOrange, NoGrantYet}},
        StatusCase{"OfflineDraw",
                   GameBuild::Supported,
                   {{TeamSide::Blue, Freezer}},
                   [](sandbox::Match& match) { match.grant(0); },
                   Page::Switches,
                   {AtWork, NoOrange, "Last grant: offline, Freezer for a blue car."}},
        StatusCase{"OfflineDrawForAnEmptyTeam",
                   GameBuild::Supported,
                   {{TeamSide::Blue, Freezer}},
                   [](sandbox::Match& match) { match.grant(255); },
                   Page::Switches,
                   {AtWork, NoOrange, "Last grant: offline, nothing for an orange car."}},
        StatusCase{"BothTeamsOn",
                   GameBuild::Supported,
                   {{TeamSide::Blue, Freezer}, {TeamSide::Orange, Tornado}},
                   [](sandbox::Match& match) { match.grant(1); },
                   Page::Switches,
                   {AtWork, "Last grant: offline, Tornado for an orange car."}},
        // Online the game hands out its own items: an empty team still gets them.
        StatusCase{"Online",
                   GameBuild::Supported,
                   {},
                   [](sandbox::Match& match) {
                       match.grant(0);
                       match.host().setOnline(true);
                       match.grant(1);
                   },
                   Page::Switches,
                   {AtWork, "Last grant: in an online match, where the game hands out its own items."}},
        // Back offline, the next draw is what the page tells.
        StatusCase{"OfflineAfterOnline",
                   GameBuild::Supported,
                   {{TeamSide::Orange, Tornado}},
                   [](sandbox::Match& match) {
                       match.host().setOnline(true);
                       match.grant(1);
                       match.host().setOnline(false);
                       match.grant(1);
                   },
                   Page::Switches,
                   {AtWork, NoBlue, "Last grant: offline, Tornado for an orange car."}},
        // The other guards record nothing: the last grant is still the one before.
        StatusCase{"NotInAGame",
                   GameBuild::Supported,
                   {{TeamSide::Blue, Freezer}},
                   [](sandbox::Match& match) {
                       match.grant(0);
                       match.host().setInGame(false);
                       match.grant(1);
                   },
                   Page::Switches,
                   {AtWork, NoOrange, "Last grant: offline, Freezer for a blue car."}},
        // The supported build after a long session, its tables found by their shape: for a player
        // nothing differs, and the counts stay in the console.
        StatusCase{"FoundByShape",
                   GameBuild::Grown,
                   {},
                   NoGrant,
                   Page::Switches,
                   {AtWork, NoBlue, NoOrange, NoGrantYet}},
        // A pool the grant does not recognise: the game grants on its own, so no team goes without.
        StatusCase{"PoolRefused",
                   GameBuild::PatchedLayout,
                   {{TeamSide::Blue, Freezer}},
                   [](sandbox::Match& match) { match.grant(0); },
                   Page::Switches,
                   {"Brawl Mix is not at work: this version of the game hands out items in a new way.",
                    UntilSupported, SwitchesKept, GamesOwnGrants}},
        // No hook: nothing is drawn, and the teams' switches do not decide.
        StatusCase{"TablesNotTheSupportedBuilds",
                   GameBuild::WrongFirstName,
                   {},
                   [](sandbox::Match& match) { match.grant(0); },
                   Page::WarningAndSwitches,
                   {"Brawl Mix is not at work: it does not know this version of the game.", UntilSupported,
                    SwitchesKept, GamesOwnGrants}},
        // A table not found: the load registers no variable.
        StatusCase{"TablesNotFound", GameBuild::NoObjectTable, {}, NoGrant, Page::EndsEarly, {}},
        // The same game in a host that kept an earlier load's variables: the whole page.
        StatusCase{"TablesNotFoundWithTheVariablesKept",
                   GameBuild::NoObjectTable,
                   {},
                   [](sandbox::Match& match) { match.grant(0); },
                   Page::WarningAndSwitches,
                   {"Brawl Mix is not at work: it could not find what it needs in this version of the game.",
                    UntilSupported, SwitchesKept, GamesOwnGrants},
                   true}),
    testing_support::CaseName());

TEST(StatusLinesAfterAReload, StartAgainAndTellOfMissingTablesWhenTheVariablesStayed) {
    sandbox::Match match(MatchIn(GameBuild::Supported));
    ASSERT_TRUE(match.load());
    ASSERT_TRUE(match.setItem(TeamSide::Blue, Freezer, true));
    match.grant(0);
    match.unload();
    ASSERT_TRUE(match.load());
    sandbox::UiHost ui(match.host(), FrameWidth, FrameHeight);
    std::vector<std::string> outline = ui.drawSettingsFrame().outline();
    ASSERT_GT(outline.size(), 3u + Buttons.size());
    EXPECT_EQ(std::vector<std::string>(outline.end() - 3 - static_cast<std::ptrdiff_t>(Buttons.size()),
                                       outline.end() - static_cast<std::ptrdiff_t>(Buttons.size())),
              (std::vector<std::string>{AtWork, NoOrange, NoGrantYet}));
}

// --- team buttons ---------------------------------------------------------------------------------

// The starting mix: on where (item + 2 * team) % 3 == 0, team 0 blue, 1 orange.
bool StartsOn(TeamSide side, ItemIndex item) {
    // Blue starts with items 0, 3, 6 and 9, orange with 1, 4, 7 and 10, and items 2, 5 and 8 are
    // off for both. Orange item 1 gives (1 + 2) % 3 = 0 and is on. The teams share no item that is
    // on, so each button has something to change and something to leave alone.
    return (item + (side == TeamSide::Orange ? 2 : 0)) % 3 == 0;
}

// One button and its effect. The label serves both to find the button on the page and to name the
// test.
struct ButtonCase {
    const char* label;
    friend void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.label; }
    // The only team whose variables the click may write. For the copying buttons this is the team
    // named first: "Orange as blue" writes orange.
    TeamSide written;
    // The value each item of the written team should end with, from the starting mix.
    std::function<bool(ItemIndex)> wanted;
};

class TeamButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(TeamButtons, WriteOnlyTheVariablesThatDifferAndTheGrantsFollow) {
    const ButtonCase& c = GetParam();
    const ItemCatalogue catalogue;
    sandbox::Match match(MatchIn(GameBuild::Supported));
    ASSERT_TRUE(match.load());
    // A fixed seed makes the draws at the end of the test repeatable.
    match.plugin()->randomGenerator->seed(20261219u);
    for (const TeamSide side : {TeamSide::Blue, TeamSide::Orange}) {
        for (ItemIndex item = 0; item < ItemCount; ++item) {
            ASSERT_TRUE(match.setItem(side, item, StartsOn(side, item)));
        }
    }
    sandbox::UiHost ui(match.host(), FrameWidth, FrameHeight);

    std::vector<Request> expected;
    for (ItemIndex item = 0; item < ItemCount; ++item) {
        // Only differences from the starting mix are expected as writes, in item order. "Blue all
        // on" gives 7 writes and "Blue all off" 4, while "Orange as blue" gives 8: four items on,
        // four off, and 2, 5 and 8 untouched.
        if (c.wanted(item) != StartsOn(c.written, item)) {
            expected.push_back({Request::Kind::SetValue, catalogue.variableName(c.written, item),
                                c.wanted(item) ? "1" : "0"});
        }
    }
    // With nothing to write, the first click could not tell a working button from a dead one.
    ASSERT_FALSE(expected.empty());
    // Twice: the second click finds the team as the first left it and writes nothing.
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click == 0 ? "first click" : "second click");
        // The previous click leaves the pointer on the button, so it is moved off to let both
        // passes start alike.
        ui.moveMouseAway();
        // The frame is drawn again for each click because the status lines stand before the
        // buttons and their number can change. After "Blue all off", for example, a line about the
        // empty blue team appears and can shift the buttons.
        const auto elements = ui.drawSettingsFrame().elements;
        const auto button = std::find_if(elements.begin(), elements.end(), [&](const PageElement& element) {
            return element.kind == PageElement::Kind::Button && element.text == c.label;
        });
        ASSERT_NE(button, elements.end());
        // The request log only grows during a click, so the entries from this index on are the
        // ones the click caused. Other kinds of request are filtered out below.
        const std::size_t before = match.host().requests().size();
        ui.clickSettingsPage(button->box.centerX(), button->box.centerY());
        const std::vector<Request> requests = match.host().requests();
        std::vector<Request> written;
        for (std::size_t i = before; i < requests.size(); ++i) {
            if (requests[i].kind == Request::Kind::SetValue) {
                written.push_back(requests[i]);
            }
        }
        const std::vector<Request> none;
        const std::vector<Request>& want = click == 0 ? expected : none;
        ASSERT_EQ(written.size(), want.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(written[i].name, want[i].name) << i;
            EXPECT_EQ(written[i].value, want[i].value) << i;
        }
    }

    // The lists followed the variables: the grants of each team come from what is on now, and the
    // other team's stay as they started.
    for (const TeamSide side : {TeamSide::Blue, TeamSide::Orange}) {
        SCOPED_TRACE(side == TeamSide::Blue ? "blue" : "orange");
        std::set<std::string> on;
        for (ItemIndex item = 0; item < ItemCount; ++item) {
            // The written team is judged by what the button should have left, the other team by
            // its starting mix. A click that touched the wrong team's lists shows up here.
            if (side == c.written ? c.wanted(item) : StartsOn(side, item)) {
                on.insert(sandbox::World::PickupNames()[static_cast<std::size_t>(item)]);
            }
        }
        std::set<std::string> granted;
        // At most 11 items can be on, so 300 grants give each of them many chances to come up. The
        // sets must be equal, which fails both for an item granted while off and for an item on
        // but never granted.
        for (int grant = 0; grant < 300; ++grant) {
            // A grant may return no item, as for a team with all switches off. Nothing is inserted
            // then, and the empty set equals the expected one.
            if (const auto item = match.grant(side == TeamSide::Blue ? 0 : 1)) {
                granted.insert(*item);
            }
            // Keeps the console from growing over the 600 grants of a case.
            match.host().clearConsole();
        }
        EXPECT_EQ(granted, on);
    }
}

// The copying cases compute their goal from the other team's starting mix, which stays valid for
// the second click because a button writes only its own team.
INSTANTIATE_TEST_SUITE_P(
    Clicks, TeamButtons,
    ::testing::Values(ButtonCase{"Blue all on", TeamSide::Blue, [](ItemIndex) { return true; }},
                      ButtonCase{"Blue all off", TeamSide::Blue, [](ItemIndex) { return false; }},
                      ButtonCase{"Orange all on", TeamSide::Orange, [](ItemIndex) { return true; }},
                      ButtonCase{"Orange all off", TeamSide::Orange, [](ItemIndex) { return false; }},
                      ButtonCase{"Orange as blue", TeamSide::Orange,
                                 [](ItemIndex item) { return StartsOn(TeamSide::Blue, item); }},
                      ButtonCase{"Blue as orange", TeamSide::Blue,
                                 [](ItemIndex item) { return StartsOn(TeamSide::Orange, item); }}),
    [](const ::testing::TestParamInfo<ButtonCase>& param) {
        // GoogleTest accepts only letters, digits and underscores in the names of parameterized
        // tests, so the spaces are dropped: "Blue all on" becomes "Blueallon". The shortened
        // labels must stay distinct, since duplicate names are refused.
        std::string name;
        for (const char letter : std::string(param.param.label)) {
            if (letter != ' ') {
                name += letter;
            }
        }
        return name;
    });

}  // namespace
