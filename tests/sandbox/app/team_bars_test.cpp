// The match pane's team bars drawn with their own Dear ImGui at the window's smallest size: the two
// headings stay in their columns, apart, at any count.

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <limits>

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
        io.DisplaySize = ImVec2(static_cast<float>(sandbox::MinWindowWidth - sandbox::HostPaneWidth),
                                static_cast<float>(sandbox::MinWindowHeight));
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // One frame of a pane of the display's size holding the bars; the headings as drawn.
    sandbox::TeamHeadings frame(const sandbox::TeamReceived& blue, const sandbox::TeamReceived& orange) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Match", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
        const selection::ItemCatalogue catalogue;
        const sandbox::TeamHeadings headings = sandbox::DrawTeamBars({blue, {}}, {orange, {}}, catalogue);
        ImGui::End();
        ImGui::Render();
        return headings;
    }
};

TEST_F(TeamBars, KeepTheHeadingsInTheirColumnsAtAnyCount) {
    const float paneWidth = ImGui::GetIO().DisplaySize.x;
    for (const std::uint64_t count : {std::uint64_t{0}, std::uint64_t{123456}, std::uint64_t{99999999},
                                      std::numeric_limits<std::uint64_t>::max()}) {
        SCOPED_TRACE(count);
        sandbox::TeamReceived blue;
        blue.nothing = count;
        sandbox::TeamReceived orange;
        orange.items[3] = count;
        const sandbox::TeamHeadings headings = frame(blue, orange);
        const WindowBox& left = headings.blue;
        const WindowBox& right = headings.orange;
        EXPECT_GT(left.right, left.left);
        EXPECT_LT(left.right, right.left);
        EXPECT_GT(right.left, paneWidth / 3);
        EXPECT_LE(right.right, paneWidth);
        // A heading that wraps is taller, never wider than its column.
        EXPECT_LE(left.right - left.left, paneWidth / 2);
        EXPECT_LE(right.right - right.left, paneWidth / 2);
    }
}

}  // namespace
