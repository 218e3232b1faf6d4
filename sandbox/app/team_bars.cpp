/*
 * Draws two side-by-side columns of progress bars, one per team, where a bar's length is a count's
 * share of that team's grants. Measuring and drawing build their text with the same heading and
 * figure helpers, so the width asked for follows what is drawn. Both read the font and style of
 * the current Dear ImGui context, so one must be set up first. Drawing also returns the rectangles
 * of the headings and bars.
 */
#include "sandbox/app/team_bars.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "sandbox/app/format.hpp"

namespace sandbox {

namespace {

const ImVec4 BlueBar(0.22f, 0.47f, 0.92f, 1.0f);
const ImVec4 OrangeBar(0.96f, 0.56f, 0.16f, 1.0f);

const char* TeamName(selection::TeamSide side) {
    return side == selection::TeamSide::Blue ? "Blue" : "Orange";
}

std::string Heading(const TeamReceived& team, selection::TeamSide side) {
    return Format("%s team: %llu", TeamName(side), static_cast<unsigned long long>(team.grants()));
}

// With no grants yet this gives 0 instead of dividing 0 by 0, whose NaN would reach the bar and
// its text.
double Share(std::uint64_t count, std::uint64_t grants) {
    return grants == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(grants);
}

// 3 of 12 grants reads "25.0 %  (3)".
std::string Figure(std::uint64_t count, std::uint64_t grants) {
    return Format("%.1f %%  (%llu)", 100.0 * Share(count, grants), static_cast<unsigned long long>(count));
}

// Where the bars start: past the longest item name.
float LabelWidth() {
    return ImGui::CalcTextSize("Grappling Hook").x + 3 * ImGui::GetStyle().ItemSpacing.x;
}

// What one team's column needs: its heading, or its names beside its widest figure.
float ColumnWidth(const TeamBarsShown& team, selection::TeamSide side) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const std::uint64_t grants = team.received.grants();
    float figure = ImGui::CalcTextSize(Figure(team.received.nothing, grants).c_str()).x;
    for (const std::uint64_t count : team.received.items) {
        figure = std::max(figure, ImGui::CalcTextSize(Figure(count, grants).c_str()).x);
    }
    // ProgressBar keeps its text ItemInnerSpacing away from the bar's right end, so the bar needs
    // more than the figure's own width.
    const float bars = LabelWidth() + figure + style.ItemInnerSpacing.x + 2 * style.FramePadding.x;
    return std::max(bars, ImGui::CalcTextSize(Heading(team.received, side).c_str()).x) +
           2 * style.ItemSpacing.x;
}

TeamColumnDrawn TeamColumn(const TeamBarsShown& team, selection::TeamSide side,
                           const selection::ItemCatalogue& catalogue) {
    TeamColumnDrawn drawn;
    // Reads the rectangle of the item submitted last, so it must run straight after the widget it
    // reports.
    const auto lastBox = [] {
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        return WindowBox{min.x, min.y, max.x, max.y};
    };
    const std::uint64_t grants = team.received.grants();
    // The window's content is as wide as TeamBarsWidth asks: wrapped only where someone draws them
    // narrower.
    ImGui::TextWrapped("%s", Heading(team.received, side).c_str());
    drawn.heading = lastBox();
    const float labelWidth = LabelWidth();
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, side == selection::TeamSide::Blue ? BlueBar : OrangeBar);
    const auto bar = [&](const std::string& name, std::uint64_t count, bool on) {
        if (on) {
            ImGui::TextUnformatted(name.c_str());
        } else {
            ImGui::TextDisabled("%s", name.c_str());
        }
        ImGui::SameLine(labelWidth);
        // A width of -FLT_MIN stretches the bar to the column's right edge; a height of 0 takes
        // the default.
        ImGui::ProgressBar(static_cast<float>(Share(count, grants)), ImVec2(-FLT_MIN, 0),
                           Figure(count, grants).c_str());
        return lastBox();
    };
    for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
        const auto at = static_cast<std::size_t>(item);
        drawn.bars[at] = bar(catalogue.displayNames[at], team.received.items[at], team.on[at]);
    }
    // The slot after the last item, index ItemCount; no switch belongs to it, so its label is
    // greyed.
    drawn.bars.back() = bar("nothing", team.received.nothing, false);
    ImGui::PopStyleColor();
    return drawn;
}

}  // namespace

// Needs of 300 and 340 ask for 680, not 640, because the columns split the width evenly.
float TeamBarsWidth(const TeamBarsShown& blue, const TeamBarsShown& orange) {
    // Two columns of one width, the wider team's.
    return 2 * std::max(ColumnWidth(blue, selection::TeamSide::Blue),
                        ColumnWidth(orange, selection::TeamSide::Orange));
}

TeamBarsDrawn DrawTeamBars(const TeamBarsShown& blue, const TeamBarsShown& orange,
                           const selection::ItemCatalogue& catalogue) {
    TeamBarsDrawn drawn;
    ImGui::TextWrapped("Grants since each team's last change");
    ImGui::Columns(2, "teams", false);
    drawn.blue = TeamColumn(blue, selection::TeamSide::Blue, catalogue);
    ImGui::NextColumn();
    drawn.orange = TeamColumn(orange, selection::TeamSide::Orange, catalogue);
    // Back to one column, so that whatever the caller draws next spans the full width.
    ImGui::Columns(1);
    return drawn;
}

}  // namespace sandbox
