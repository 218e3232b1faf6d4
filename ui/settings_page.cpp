#include "ui/settings_page.hpp"

#include <imgui.h>

#include <string>

namespace ui {

namespace {

// Draws the switches of one team; false when a variable is missing, which ends the page for the frame.
bool drawTeamColumn(CVarManagerWrapper& manager, const selection::ItemCatalogue& catalogue,
                    selection::TeamSide side) {
    for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
        CVarWrapper variable = manager.getCvar(catalogue.variableName(side, item));
        if (!variable) {
            return false;
        }
        const bool enabled = variable.getBoolValue();
        std::string label = catalogue.displayNames[static_cast<std::size_t>(item)];
        if (side == selection::TeamSide::Orange) {
            // Same visible text as the blue switch, a different identity.
            label += "##orange";
        }
        if (ImGui::Selectable(label.c_str(), enabled)) {
            variable.setValue(std::to_string(static_cast<int>(!enabled)));
        }
    }
    return true;
}

}  // namespace

void drawSettingsPage(CVarManagerWrapper& manager, const selection::ItemCatalogue& catalogue,
                      bool tablesVerified) {
    ImGui::Columns(2);
    ImGui::TextUnformatted("Blue team items");
    ImGui::NextColumn();
    ImGui::TextUnformatted("Orange team items");
    ImGui::Columns(1);
    if (!tablesVerified) {
        ImGui::TextUnformatted("Something went wrong. Try reloading the plugin or rebooting the game");
    }
    ImGui::Separator();
    // A missing variable ends the page at once, the two columns left open and nothing more drawn below
    // the separator, as every release has shown it; the host's window closes the columns.
    ImGui::Columns(2);
    if (!drawTeamColumn(manager, catalogue, selection::TeamSide::Blue)) {
        return;
    }
    ImGui::NextColumn();
    if (!drawTeamColumn(manager, catalogue, selection::TeamSide::Orange)) {
        return;
    }
    ImGui::Columns(1);
    ImGui::Separator();
    ImGui::TextUnformatted(
        "Commissioned by a player of the power-up mode who wanted to pick the items per team.");
    ImGui::TextUnformatted(
        "Made by the Brawl Mix developers; ask them on the project's issue tracker for custom plugins.");
}

void adoptUiContext(std::uintptr_t context) {
    ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(context));
}

}  // namespace ui
