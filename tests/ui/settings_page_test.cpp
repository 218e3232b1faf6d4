// The settings page drawn by the real module with the real Dear ImGui into the host's context, read
// back from the frames, and driven by the mouse through the host's input.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/settings_page_fixture.hpp"

namespace {

using pagetest::SomeOn;
using sandbox::Box;
using sandbox::DrawnPage;
using sandbox::Highlight;
using sandbox::PageElement;
using ::testing::Eq;
using ::testing::IsEmpty;
using ::testing::Matcher;
using ::testing::Not;

constexpr const char* Warning = "Something went wrong. Try reloading the plugin or rebooting the game";
constexpr const char* UntilSupported =
    "Every match gets the game's own items until Brawl Mix supports this version of the game.";

class SettingsPage : public pagetest::SettingsPageFixture {};

// The switches: the lines between the first separator and the next one (or the end of the page).
std::vector<PageElement> Switches(const DrawnPage& page) {
    std::vector<PageElement> found;
    int separators = 0;
    for (const auto& element : page.elements) {
        if (element.kind == PageElement::Kind::Separator) {
            ++separators;
        } else if (separators == 1) {
            found.push_back(element);
        }
    }
    return found;
}

std::size_t SwitchIndex(selection::TeamSide side, selection::ItemIndex item) {
    return static_cast<std::size_t>(item + (side == selection::TeamSide::Orange ? selection::ItemCount : 0));
}

struct LayoutCase {
    const char* name;
    bool tablesVerified;
    bool registered;
    std::set<std::string> missing;
    // Visible switches per column, in item order; the rest of the page only when all 22 are there.
    selection::ItemIndex blue;
    selection::ItemIndex orange;
};

TEST(SettingsPageLayout, ShowsWhatTheVariablesAndTheTableCheckAllow) {
    const selection::ItemCatalogue catalogue;
    const LayoutCase cases[] = {
        {"verified, all variables", true, true, {}, selection::ItemCount, selection::ItemCount},
        {"unverified, all variables", false, true, {}, selection::ItemCount, selection::ItemCount},
        {"no variables", false, false, {}, 0, 0},
        {"verified, no variables", true, false, {}, 0, 0},
        {"blue 5 missing", true, true, {"rumble_enable_blue_GrapplingHook"}, 5, 0},
        {"orange 0 missing", false, true, {"rumble_enable_orange_BallSpring"}, selection::ItemCount, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox::Host host;
        ASSERT_TRUE(host.loadPlugin(BRAWLMIX_MODULE_PATH));
        static_cast<Brawlmix1*>(host.plugin())->tablesVerified = c.tablesVerified;
        if (c.registered) {
            pagetest::RegisterVariables(
                host, [](selection::TeamSide, selection::ItemIndex) { return false; }, c.missing);
        }
        sandbox::UiHost frames(host, pagetest::FrameWidth, pagetest::FrameHeight);
        const DrawnPage page = frames.drawSettingsFrame();

        std::vector<Matcher<std::string>> expected{Eq("Blue team items"), Eq("Orange team items")};
        if (!c.tablesVerified) {
            expected.push_back(Eq(Warning));
            // Under the warning of a page without switches, what that means for the matches.
            if (c.blue == 0) {
                expected.push_back(Eq(UntilSupported));
            }
        }
        expected.push_back(Eq("---"));
        for (selection::ItemIndex item = 0; item < c.blue; ++item) {
            expected.push_back(Eq(catalogue.displayNames[static_cast<std::size_t>(item)]));
        }
        for (selection::ItemIndex item = 0; item < c.orange; ++item) {
            expected.push_back(Eq(catalogue.displayNames[static_cast<std::size_t>(item)]));
        }
        std::vector<std::string> outline = page.outline();
        if (c.orange == selection::ItemCount) {
            // The two credit lines, then the status block opens with a separator.
            expected.push_back(Eq("---"));
            expected.push_back(Not(IsEmpty()));
            expected.push_back(Not(IsEmpty()));
            expected.push_back(Eq("---"));
            ASSERT_GT(outline.size(), expected.size());
            outline.resize(expected.size());
        }
        EXPECT_EQ(page.title, "Brawl Mix");
        // A missing variable ends the page where it is missing: nothing of the status block follows.
        EXPECT_THAT(outline, ::testing::ElementsAreArray(expected));
        // A missing variable ends the page with its two columns still open.
        EXPECT_EQ(frames.columnsLeftByPage(), c.orange == selection::ItemCount ? 1 : 2);
    }
}

TEST_F(SettingsPage, LightsExactlyTheSwitchesThatAreOnInTwoColumns) {
    pagetest::RegisterVariables(host, SomeOn);
    plugin->tablesVerified = true;
    std::vector<PageElement> switches = Switches(ui.drawSettingsFrame());
    ASSERT_EQ(switches.size(), 2u * selection::ItemCount);
    for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
        const PageElement& blue = switches[SwitchIndex(selection::TeamSide::Blue, item)];
        const PageElement& orange = switches[SwitchIndex(selection::TeamSide::Orange, item)];
        SCOPED_TRACE(blue.text);
        EXPECT_EQ(blue.text, orange.text);
        EXPECT_LT(blue.box.right, orange.box.left);
        EXPECT_EQ(blue.box.top, orange.box.top);
        EXPECT_EQ(blue.highlight,
                  SomeOn(selection::TeamSide::Blue, item) ? Highlight::Selected : Highlight::None);
        EXPECT_EQ(orange.highlight,
                  SomeOn(selection::TeamSide::Orange, item) ? Highlight::Selected : Highlight::None);
    }

    // The page reads the variables afresh every frame, whoever changed them.
    ASSERT_TRUE(host.setVariable("rumble_enable_orange_CarSpring", "1"));
    switches = Switches(ui.drawSettingsFrame());
    EXPECT_EQ(switches[SwitchIndex(selection::TeamSide::Orange, 1)].highlight, Highlight::Selected);
}

TEST_F(SettingsPage, AClickFlipsOnlyTheSwitchesOwnVariableAndTheHighlightFollows) {
    pagetest::RegisterVariables(host, SomeOn);
    plugin->tablesVerified = true;
    for (selection::TeamSide side : {selection::TeamSide::Blue, selection::TeamSide::Orange}) {
        for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
            const std::string name = catalogue.variableName(side, item);
            SCOPED_TRACE(name);
            ui.moveMouseAway();
            const auto before = Switches(ui.drawSettingsFrame());
            ASSERT_EQ(before.size(), 2u * selection::ItemCount);
            const Box box = before[SwitchIndex(side, item)].box;
            auto expected = values();
            expected[name] = expected[name] == "1" ? "0" : "1";

            const DrawnPage clicked = ui.clickSettingsPage(box.centerX(), box.centerY());
            EXPECT_EQ(values(), expected);
            // Drawn from the value read before the click, under the mouse: an off switch stays fainter
            // than any on one.
            EXPECT_EQ(Switches(clicked)[SwitchIndex(side, item)].highlight,
                      expected[name] == "1" ? Highlight::Faint : Highlight::Hovered);

            ui.moveMouseAway();
            const auto after = Switches(ui.drawSettingsFrame());
            EXPECT_EQ(after[SwitchIndex(side, item)].highlight,
                      expected[name] == "1" ? Highlight::Selected : Highlight::None);
        }
    }
}

}  // namespace
