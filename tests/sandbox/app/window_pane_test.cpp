// The host's pane of the sandbox window at the window's smallest size: the real module's page, in the
// states with the most and the longest lines, fits in it whole.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sandbox/app/window.hpp"
#include "sandbox/pluginsdk/ui_host.hpp"
#include "tests/end_to_end/match_fixture.hpp"

namespace {

using selection::ItemCount;
using selection::TeamSide;

using sandbox::Box;
using sandbox::GameBuild;
using sandbox::PageElement;
using testing_support::MatchIn;

bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct PaneCase {
    const char* name;
    GameBuild build;
    std::function<void(sandbox::Match&)> play;
};

TEST(HostPane, HoldsEveryElementOfThePageApartAtTheSmallestWindow) {
    const PaneCase cases[] = {
        // Every status line a verified load can show at once.
        {"nothing on", GameBuild::Supported, [](sandbox::Match&) {}},
        // The longest item name in the last grant's line.
        {"a draw", GameBuild::Supported,
         [](sandbox::Match& match) {
             match.setItem(TeamSide::Orange, 5, true);
             match.grant(1);
         }},
        // The tables found by their shape and a refused pool.
        {"a refused pool", GameBuild::PatchedLayout, [](sandbox::Match& match) { match.grant(0); }},
        // The warning line and the longest tables line.
        {"not the supported build", GameBuild::WrongFirstName, [](sandbox::Match&) {}},
    };
    for (const PaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox::Match match(MatchIn(c.build));
        ASSERT_TRUE(match.load());
        c.play(match);
        sandbox::UiHost smallest(match.host(), sandbox::HostPaneWidth, sandbox::MinWindowHeight);
        const std::vector<PageElement> elements = smallest.drawSettingsFrame().elements;
        // With room to spare nothing is cut or wrapped: the pane shows the same texts.
        sandbox::UiHost roomy(match.host(), 3 * sandbox::HostPaneWidth, 3 * sandbox::MinWindowHeight);
        const sandbox::DrawnPage spacious = roomy.drawSettingsFrame();
        std::vector<std::string> texts;
        for (const auto& element : elements) {
            texts.push_back(element.text);
        }
        std::vector<std::string> roomyTexts;
        for (const auto& element : spacious.elements) {
            roomyTexts.push_back(element.text);
        }
        EXPECT_EQ(texts, roomyTexts);
        // At least the switches, the credit lines and the buttons.
        ASSERT_GE(elements.size(), 2u * ItemCount + 2u + 6u);
        // A separator runs across the whole window; its anti-aliased edge reaches half a pixel beyond.
        const Box pane{-0.5f, -0.5f, static_cast<float>(sandbox::HostPaneWidth) + 0.5f,
                       static_cast<float>(sandbox::MinWindowHeight) + 0.5f};
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const Box& box = elements[i].box;
            SCOPED_TRACE(elements[i].text);
            EXPECT_GE(box.left, pane.left);
            EXPECT_GE(box.top, pane.top);
            EXPECT_LE(box.right, pane.right);
            EXPECT_LE(box.bottom, pane.bottom);
            for (std::size_t j = i + 1; j < elements.size(); ++j) {
                EXPECT_FALSE(Overlap(box, elements[j].box)) << "and " << elements[j].text;
            }
        }
    }
}

}  // namespace
