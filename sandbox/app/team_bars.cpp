/*
 * Draws two columns, one for each team, into the current ImGui window. Each column has a heading
 * with the team's grant count, a bar per catalogue item in index order and a last bar for grants
 * that gave nothing. The heading rectangles go back to the caller.
 */
#include "sandbox/app/team_bars.hpp"

#include <imgui.h>

#include <cfloat>
#include <string>

#include "sandbox/app/format.hpp"

namespace sandbox {

namespace {

const ImVec4 BlueBar(0.22f, 0.47f, 0.92f, 1.0f);
const ImVec4 OrangeBar(0.96f, 0.56f, 0.16f, 1.0f);

WindowBox TeamColumn(const TeamBarsShown& team, selection::TeamSide side,
                     const selection::ItemCatalogue& catalogue) {
    const std::uint64_t grants = team.received.grants();
    // Short, so that the two headings keep to one row at the counts a session reaches; wrapped in its
    // column beyond that.
    ImGui::TextWrapped("%s team: %llu", side == selection::TeamSide::Blue ? "Blue" : "Orange",
                       static_cast<unsigned long long>(grants));
    // Read before the bars are drawn, since ImGui reports the rectangle of the last item only.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const float labelWidth = ImGui::CalcTextSize("Grappling Hook").x + 3 * ImGui::GetStyle().ItemSpacing.x;
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, side == selection::TeamSide::Blue ? BlueBar : OrangeBar);
    const auto bar = [&](const std::string& name, std::uint64_t count, bool on) {
        // The total includes the grants of nothing, so the shares add up to 1. With 3 of 12 grants
        // the share is 0.25 and the overlay "25.0 %  (3)"; without grants it stays 0 instead of
        // dividing by zero.
        const float share = grants == 0 ? 0.0f : static_cast<float>(count) / static_cast<float>(grants);
        if (on) {
            ImGui::TextUnformatted(name.c_str());
        } else {
            ImGui::TextDisabled("%s", name.c_str());
        }
        ImGui::SameLine(labelWidth);
        const std::string overlay =
            Format("%.1f %%  (%llu)", 100.0 * share, static_cast<unsigned long long>(count));
        // A width of -FLT_MIN stretches the bar to the column's right edge.
        ImGui::ProgressBar(share, ImVec2(-FLT_MIN, 0), overlay.c_str());
    };
    for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
        const auto at = static_cast<std::size_t>(item);
        bar(catalogue.displayNames[at], team.received.items[at], team.on[at]);
    }
    bar("nothing", team.received.nothing, false);
    ImGui::PopStyleColor();
    return {min.x, min.y, max.x, max.y};
}

}  // namespace

TeamHeadings DrawTeamBars(const TeamBarsShown& blue, const TeamBarsShown& orange,
                          const selection::ItemCatalogue& catalogue) {
    TeamHeadings headings;
    ImGui::TextWrapped("Grants since each team's last change");
    ImGui::Columns(2, "teams", false);
    headings.blue = TeamColumn(blue, selection::TeamSide::Blue, catalogue);
    ImGui::NextColumn();
    headings.orange = TeamColumn(orange, selection::TeamSide::Orange, catalogue);
    // Back to one column, so that what the caller draws next spans the window.
    ImGui::Columns(1);
    return headings;
}

}  // namespace sandbox
