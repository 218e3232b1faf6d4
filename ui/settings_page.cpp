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

// Dear ImGui fills a selectable under the pointer with the hovered header colour whether it is on or
// off, and that colour is stronger than the selected one: an off switch pointed at would look on. An
// off switch takes fainter shades of the selected colour instead, so every state of an on switch
// stands out more than any state of an off one, in whatever colours the host's style has.
constexpr float OffHoveredShade = 1.0f / 3.0f;
constexpr float OffHeldShade = 1.0f / 2.0f;

bool drawSwitch(const char* label, bool enabled) {
    if (enabled) {
        return ImGui::Selectable(label, true);
    }
    const ImVec4 selected = ImGui::GetStyle().Colors[ImGuiCol_Header];
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered,
                          ImVec4(selected.x, selected.y, selected.z, selected.w * OffHoveredShade));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive,
                          ImVec4(selected.x, selected.y, selected.z, selected.w * OffHeldShade));
    const bool clicked = ImGui::Selectable(label, false);
    ImGui::PopStyleColor(2);
    return clicked;
}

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
        if (drawSwitch(label.c_str(), enabled)) {
            variable.setValue(std::to_string(static_cast<int>(!enabled)));
        }
    }
    return true;
}

// --- status lines ---------------------------------------------------------------------------------

// Where the plugin stands aside, what that means for every match: the line under the warning of a
// page that ends early, and the status block's.
constexpr const char* UntilSupportedLine =
    "Every match gets the game's own items until Brawl Mix supports this version of the game.";

// Whether the plugin draws the offline grants: its tables verified and no item pool refused.
bool atWork(const PageStatus& status) {
    return status.tables == game::TableStatus::Verified && !status.poolRefused;
}

// Why the plugin stands aside, when it does.
const char* notAtWorkLine(const PageStatus& status) {
    switch (status.tables) {
        case game::TableStatus::NotFound:
            return "Brawl Mix is not at work: it could not find what it needs in this version of the game.";
        case game::TableStatus::Mismatch:
            return "Brawl Mix is not at work: it does not know this version of the game.";
        case game::TableStatus::Verified:
            break;
    }
    // The tables verified, an item pool was refused.
    return "Brawl Mix is not at work: this version of the game hands out items in a new way.";
}

std::string lastGrantLine(const ItemCatalogue& catalogue, const PageStatus& status) {
    const GrantSeen& grant = status.lastGrant;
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
    // Standing aside, the plugin sees no grant reach its draw, yet the cars get items.
    return atWork(status) ? "Last grant: none since the plugin was loaded."
                          : "Last grant: none by Brawl Mix; the game hands out its own items.";
}

void drawStatus(const ItemCatalogue& catalogue, const PageStatus& status, const TeamValues& blue,
                const TeamValues& orange) {
    if (atWork(status)) {
        ImGui::TextUnformatted(
            "Brawl Mix is at work in offline matches: each car gets an item switched on for its team.");
        // Online the game hands out its own items, so a team with nothing on still gets some.
        if (status.lastGrant.kind != GrantSeen::Kind::Online) {
            for (const TeamSide side : {TeamSide::Blue, TeamSide::Orange}) {
                const TeamValues& values = side == TeamSide::Blue ? blue : orange;
                if (values == TeamValues{}) {
                    const std::string team = teamWord(side);
                    ImGui::TextUnformatted(
                        ("No " + team + " item is on: " + team + " cars get no items at all.").c_str());
                }
            }
        }
    } else {
        ImGui::TextUnformatted(notAtWorkLine(status));
        ImGui::TextUnformatted(UntilSupportedLine);
        ImGui::TextUnformatted("The switches keep your choices; they count again once it does.");
    }
    ImGui::TextUnformatted(lastGrantLine(catalogue, status).c_str());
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
        // A load that found no tables kept no switches, and the page ends at its first: this line is
        // all it says, and after a game update neither a reload nor a restart helps.
        if (!manager.getCvar(catalogue.variableName(TeamSide::Blue, 0))) {
            ImGui::TextUnformatted(UntilSupportedLine);
        }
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
    drawStatus(catalogue, status, blue, orange);
    drawTeamButtons(manager, catalogue, blue, orange);
}

void adoptUiContext(std::uintptr_t context) {
    ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(context));
}

}  // namespace ui
