#pragma once
// The settings page: two columns of eleven switches, one per item and team, drawn afresh every frame
// from the console variables.

#include <cstdint>

#include "host/cvar.hpp"
#include "selection/item_catalogue.hpp"

namespace ui {

// The page's title in the host's list of plugin settings.
inline constexpr const char* SettingsTitle = "Brawl Mix";

// Draws the page into the current Dear ImGui window; the warning line shows unless `tablesVerified`.
void drawSettingsPage(CVarManagerWrapper& manager, const selection::ItemCatalogue& catalogue,
                      bool tablesVerified);

// Makes the host's UI context, handed over as an address-sized value, the current one.
void adoptUiContext(std::uintptr_t context);

}  // namespace ui
