// The settings page. Sections: switches; status lines; team buttons; the page.

#include "ui/settings_page.hpp"

#include <imgui.h>

#include <array>
#include <string>

namespace ui {

namespace {

using selection::GrantSeen;
using selection::ItemCatalogue;
using selection::ItemCount;
using selection::ItemIndex;
using selection::TeamSide;

// A team's eleven switches as the page read them in this frame, by ItemIndex.
using TeamValues = std::array<bool, ItemCount>;

const char* teamWord(TeamSide side) {
    return side == TeamSide::Blue ? "blue" : "orange";
}

// --- switches -------------------------------------------------------------------------------------

// Draws the switches of one team and keeps the values read; false when a variable is missing, which
// ends the page for the frame.
bool drawTeamColumn(CVarManagerWrapper& manager, const ItemCatalogue& catalogue, TeamSide side,
                    TeamValues& values) {
    for (ItemIndex item = 0; item < ItemCount; ++item) {
        CVarWrapper variable = manager.getCvar(catalogue.variableName(side, item));
        if (!variable) {
            return false;
        }
        const bool enabled = variable.getBoolValue();
        values[static_cast<std::size_t>(item)] = enabled;
        std::string label = catalogue.displayNames[static_cast<std::size_t>(item)];
        if (side == TeamSide::Orange) {
            // Same visible text as the blue switch, a different identity.
            label += "##orange";
        }
        if (ImGui::Selectable(label.c_str(), enabled)) {
            variable.setValue(std::to_string(static_cast<int>(!enabled)));
        }
    }
    return true;
}

// --- status lines ---------------------------------------------------------------------------------

std::string tablesLine(const PageStatus& status) {
    switch (status.tables) {
        case PageStatus::Tables::ByPattern:
            return "The game's tables were found by the supported build's patterns.";
        case PageStatus::Tables::ByShape:
            return "The game's tables were found by their shape: " + std::to_string(status.objects) +
                   " objects, " + std::to_string(status.names) + " names.";
        case PageStatus::Tables::NotSupported:
            return "The game's tables were found but are not the supported build's: grants are the game's "
                   "own.";
        case PageStatus::Tables::NotFound:
            break;
    }
    return "The game's tables were not found: grants are the game's own.";
}

std::string lastGrantLine(const ItemCatalogue& catalogue, const GrantSeen& grant) {
    switch (grant.kind) {
        case GrantSeen::Kind::Online:
            return "Last grant: in an online match, where the game hands out its own items.";
        case GrantSeen::Kind::Drawn: {
            const std::string item =
                grant.item ? catalogue.displayNames[static_cast<std::size_t>(*grant.item)] : "nothing";
            return "Last grant: offline, " + item + " for " +
                   (selection::sideOfTeam(grant.team) == TeamSide::Blue ? "a blue car." : "an orange car.");
        }
        case GrantSeen::Kind::None:
            break;
    }
    return "Last grant: none since the plugin was loaded.";
}

void drawStatus(const ItemCatalogue& catalogue, bool tablesVerified, const PageStatus& status,
                const TeamValues& blue, const TeamValues& orange) {
    ImGui::TextUnformatted(tablesLine(status).c_str());
    if (status.poolRefused) {
        ImGui::TextUnformatted(
            "The item pool does not have the layout this plugin knows: grants are the game's own.");
    }
    // Only while the plugin decides the grants: online, without verified tables or with a refused pool,
    // cars do get items.
    if (tablesVerified && status.lastGrant.kind != GrantSeen::Kind::Online && !status.poolRefused) {
        for (const TeamSide side : {TeamSide::Blue, TeamSide::Orange}) {
            const TeamValues& values = side == TeamSide::Blue ? blue : orange;
            if (values == TeamValues{}) {
                const std::string team = teamWord(side);
                ImGui::TextUnformatted(
                    ("No " + team + " item is on: " + team + " cars get no items at all.").c_str());
            }
        }
    }
    ImGui::TextUnformatted(lastGrantLine(catalogue, status.lastGrant).c_str());
}

// --- team buttons ---------------------------------------------------------------------------------

// Writes `wanted` to the side's variables whose value read this frame differs, each through setValue as
// a click on its switch does, so the host runs the callbacks of exactly those.
void setTeam(CVarManagerWrapper& manager, const ItemCatalogue& catalogue, TeamSide side,
             const TeamValues& now, const TeamValues& wanted) {
    for (ItemIndex item = 0; item < ItemCount; ++item) {
        const auto at = static_cast<std::size_t>(item);
        if (now[at] == wanted[at]) {
            continue;
        }
        CVarWrapper variable = manager.getCvar(catalogue.variableName(side, item));
        if (variable) {
            variable.setValue(std::to_string(static_cast<int>(wanted[at])));
        }
    }
}

void drawTeamButtons(CVarManagerWrapper& manager, const ItemCatalogue& catalogue, const TeamValues& blue,
                     const TeamValues& orange) {
    TeamValues allOn;
    allOn.fill(true);
    const TeamValues allOff{};
    struct TeamButton {
        const char* label;
        TeamSide side;
        const TeamValues& wanted;
    };
    const TeamButton buttons[] = {
        {"Blue all on", TeamSide::Blue, allOn},     {"Blue all off", TeamSide::Blue, allOff},
        {"Orange all on", TeamSide::Orange, allOn}, {"Orange all off", TeamSide::Orange, allOff},
        {"Orange as blue", TeamSide::Orange, blue}, {"Blue as orange", TeamSide::Blue, orange},
    };
    bool first = true;
    for (const TeamButton& button : buttons) {
        if (!first) {
            ImGui::SameLine();
        }
        first = false;
        if (ImGui::Button(button.label)) {
            setTeam(manager, catalogue, button.side, button.side == TeamSide::Blue ? blue : orange,
                    button.wanted);
        }
    }
}

}  // namespace

// --- the page -------------------------------------------------------------------------------------

void drawSettingsPage(CVarManagerWrapper& manager, const ItemCatalogue& catalogue, bool tablesVerified,
                      const PageStatus& status) {
    ImGui::Columns(2);
    ImGui::TextUnformatted("Blue team items");
    ImGui::NextColumn();
    ImGui::TextUnformatted("Orange team items");
    ImGui::Columns(1);
    if (!tablesVerified) {
        ImGui::TextUnformatted("Something went wrong. Try reloading the plugin or rebooting the game");
    }
    ImGui::Separator();
    ImGui::Columns(2);
    TeamValues blue{};
    TeamValues orange{};
    // A missing variable ends the page at once, the two columns left open and nothing more drawn below
    // the separator (no status lines, no buttons), as every release has shown it; the host's window
    // closes the columns.
    if (!drawTeamColumn(manager, catalogue, TeamSide::Blue, blue)) {
        return;
    }
    ImGui::NextColumn();
    if (!drawTeamColumn(manager, catalogue, TeamSide::Orange, orange)) {
        return;
    }
    ImGui::Columns(1);
    ImGui::Separator();
    ImGui::TextUnformatted(
        "Commissioned by a player of the power-up mode who wanted to pick the items per team.");
    ImGui::TextUnformatted(
        "Made by the Brawl Mix developers; ask them on the project's issue tracker for custom plugins.");
    ImGui::Separator();
    drawStatus(catalogue, tablesVerified, status, blue, orange);
    drawTeamButtons(manager, catalogue, blue, orange);
}

void adoptUiContext(std::uintptr_t context) {
    ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(context));
}

}  // namespace ui
