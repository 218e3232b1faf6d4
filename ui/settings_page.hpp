#pragma once
// The settings page: two columns of eleven switches, one per item and team, drawn afresh every frame
// from the console variables; below them what the plugin is doing and buttons that set a team at once.

#include <cstdint>

#include "game/table_locator.hpp"
#include "host/cvar.hpp"
#include "selection/grant_record.hpp"
#include "selection/item_catalogue.hpp"

namespace ui {

// The page's title in the host's list of plugin settings.
inline constexpr const char* SettingsTitle = "Brawl Mix";

// What the page's status lines tell besides the switches.
struct PageStatus {
    // The last load's verdict on the game's tables. How they were found is the console's to tell.
    game::TableStatus tables = game::TableStatus::NotFound;
    // A grant since the load found an item pool it did not recognise and left it alone.
    bool poolRefused = false;
    selection::GrantSeen lastGrant;
};

// Draws the page into the current Dear ImGui window; the warning line shows unless `tablesVerified`,
// and under it, when the page ends at its first switch, what that means for the matches.
void drawSettingsPage(CVarManagerWrapper& manager, const selection::ItemCatalogue& catalogue,
                      bool tablesVerified, const PageStatus& status);

// Makes the host's UI context, handed over as an address-sized value, the current one.
void adoptUiContext(std::uintptr_t context);

}  // namespace ui
