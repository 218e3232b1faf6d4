// The match pane's team bars drawn with their own Dear ImGui, in a pane as the window's: the headings
// stay in their columns, apart, and no bar's figure is cut, at any count and at the smallest window.

#include <gtest/gtest.h>
#include <imgui.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "sandbox/app/team_bars.hpp"
#include "sandbox/app/window.hpp"

namespace {

using sandbox::WindowBox;

class TeamBars : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // One frame of a pane `width` wide holding the bars, its content as wide as they ask, as the
    // window's pane has it.
    sandbox::TeamBarsDrawn frame(float width, const sandbox::TeamReceived& blue,
                                 const sandbox::TeamReceived& orange) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(width, static_cast<float>(sandbox::MinWindowHeight));
        io.DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        const float needed = sandbox::TeamBarsWidth({blue, {}}, {orange, {}});
        scrolls = needed > width - 2 * ImGui::GetStyle().WindowPadding.x - ImGui::GetStyle().ScrollbarSize;
        if (scrolls) {
            ImGui::SetNextWindowContentSize(ImVec2(needed, 0));
        }
        ImGui::Begin(
            "Match", nullptr,
            ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_HorizontalScrollbar);
        const selection::ItemCatalogue catalogue;
        const sandbox::TeamBarsDrawn drawn = sandbox::DrawTeamBars({blue, {}}, {orange, {}}, catalogue);
        ImGui::End();
        ImGui::Render();
        return drawn;
    }

    bool scrolls = false;
};

// The bar's figure as a player reads it: its share and its count.
std::string Figure(std::uint64_t count, std::uint64_t grants) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %%  (%" PRIu64 ")",
                  grants == 0 ? 0.0 : 100.0 * static_cast<double>(count) / static_cast<double>(grants),
                  count);
    return text;
}

void ExpectFiguresWhole(const sandbox::TeamColumnDrawn& column, const sandbox::TeamReceived& team) {
    const std::uint64_t grants = team.grants();
    for (std::size_t bar = 0; bar < column.bars.size(); ++bar) {
        const std::uint64_t count = bar < team.items.size() ? team.items[bar] : team.nothing;
        const WindowBox& box = column.bars[bar];
        EXPECT_GE(box.right - box.left,
                  ImGui::CalcTextSize(Figure(count, grants).c_str()).x + ImGui::GetStyle().ItemInnerSpacing.x)
            << "bar " << bar << ": " << Figure(count, grants);
        EXPECT_GE(box.left, column.heading.left) << bar;
    }
}

TEST_F(TeamBars, KeepEveryHeadingAndFigureWholeAndTheColumnsApartAtAnyCount) {
    const float smallest = static_cast<float>(sandbox::MinWindowWidth - sandbox::HostPaneWidth);
    const float starting = static_cast<float>(sandbox::StartWindowWidth - sandbox::HostPaneWidth);
    struct Case {
        float paneWidth;
        std::uint64_t count;
        // Whether the pane must scroll sideways to show it all.
        bool scrolls;
    };
    constexpr std::uint64_t Most = std::numeric_limits<std::uint64_t>::max();
    for (const Case& c :
         {Case{starting, 0, false}, Case{starting, 9'999'999, false}, Case{starting, Most / 3, true},
          Case{smallest, 0, true}, Case{smallest, 123'456, true}, Case{smallest, Most / 3, true},
          Case{120, 99'999'999, true}}) {
        SCOPED_TRACE(testing::Message() << c.paneWidth << " px, " << c.count);
        // Figures of every length: a share of 100 %, one with decimals, and zero.
        sandbox::TeamReceived blue;
        blue.nothing = c.count;
        sandbox::TeamReceived orange;
        orange.items[3] = c.count;
        orange.items[5] = c.count / 3 * 2;
        // Two frames: Dear ImGui sizes a window's scroll bars from its last frame.
        frame(c.paneWidth, blue, orange);
        const sandbox::TeamBarsDrawn drawn = frame(c.paneWidth, blue, orange);
        EXPECT_EQ(scrolls, c.scrolls);
        ExpectFiguresWhole(drawn.blue, blue);
        ExpectFiguresWhole(drawn.orange, orange);
        // Blue's column, bars included, ends where orange's begins.
        EXPECT_GT(drawn.blue.heading.right, drawn.blue.heading.left);
        for (const WindowBox& bar : drawn.blue.bars) {
            EXPECT_LT(bar.right, drawn.orange.heading.left);
        }
        // One line each: the content is wide enough not to wrap them.
        EXPECT_LT(drawn.blue.heading.bottom - drawn.blue.heading.top, 2 * ImGui::GetTextLineHeight());
        EXPECT_LT(drawn.orange.heading.bottom - drawn.orange.heading.top, 2 * ImGui::GetTextLineHeight());
    }
}

}  // namespace
