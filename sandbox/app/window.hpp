#pragma once
// The sandbox window: the host's settings window with the module's page beside the match playing
// live. Only builds with SDL2 have it.

#include "sandbox/app/options.hpp"
#include "selection/item_catalogue.hpp"

namespace sandbox {

// The host's settings window takes a pane on the left as wide as the page's longest line needs, the
// whole height of the window; the match takes the rest. The window can be made no smaller than this,
// and opens larger where the screen has room.
inline constexpr int HostPaneWidth = 680;
inline constexpr int MinWindowWidth = 1000;
inline constexpr int MinWindowHeight = 600;
inline constexpr int StartWindowWidth = 1320;
inline constexpr int StartWindowHeight = 660;
// --settings-png: the host's pane as wide as in the window, as high as the whole page and little more.
inline constexpr int SettingsPictureHeight = 400;

// Runs until the window is closed; the program's exit status: 0 when closed, 2 without a display, in
// a build without the window or when the module cannot be loaded, 1 when the journal cannot be written.
int RunWindow(const SandboxOptions& options, const selection::ItemCatalogue& catalogue);

}  // namespace sandbox
