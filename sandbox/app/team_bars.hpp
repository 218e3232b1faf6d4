#pragma once
// The match pane's two columns of team bars: each team's heading, a bar per item and one for nothing,
// drawn with the program's own Dear ImGui into the current window.

#include <array>

#include "sandbox/app/report.hpp"
#include "selection/item_catalogue.hpp"

namespace sandbox {

struct TeamBarsShown {
    const TeamReceived& received;
    // Whether each item's variable is on, as the host last showed it.
    std::array<bool, selection::ItemCount> on;
};

// Where something was drawn, in pixels of the window.
struct WindowBox {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

// Where a team's heading and its bars (the items in catalogue order, then nothing) were drawn.
struct TeamColumnDrawn {
    WindowBox heading;
    std::array<WindowBox, selection::ItemCount + 1> bars;
};

struct TeamBarsDrawn {
    TeamColumnDrawn blue;
    TeamColumnDrawn orange;
};

// The width the two columns need for every heading and every bar's figure at these counts: a window
// whose content is narrower cuts them.
float TeamBarsWidth(const TeamBarsShown& blue, const TeamBarsShown& orange);
// Blue on the left, orange on the right, across the current window's content width.
TeamBarsDrawn DrawTeamBars(const TeamBarsShown& blue, const TeamBarsShown& orange,
                           const selection::ItemCatalogue& catalogue);

}  // namespace sandbox
