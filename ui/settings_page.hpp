#pragma once
// The settings page: two columns of eleven switches, one per item and team, drawn afresh every frame
// from the console variables.

#include <cstdint>

#include "host/cvar.hpp"
#include "selection/item_catalogue.hpp"

// The page's title in the host's list of plugin settings.
inline constexpr const char* SettingsTitle = "Brawl Mix";

// Draws the page into the current Dear ImGui window; the warning line shows unless `tablesVerified`.
void DrawSettingsPage(CVarManagerWrapper& console, const ItemCatalogue& catalogue, bool tablesVerified);

// Makes the host's UI context, handed over as an address-sized value, the current one.
void AdoptUiContext(std::uintptr_t context);
