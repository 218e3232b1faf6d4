#pragma once
// The sandbox window: the host's settings window with the module's page beside the match playing
// live. Only builds with SDL2 have it.

#include <cstdint>
#include <optional>
#include <vector>

#include "sandbox/app/options.hpp"
#include "sandbox/app/report.hpp"
#include "sandbox/match/match.hpp"
#include "selection/item_catalogue.hpp"

namespace sandbox {

// The host's settings window takes a pane on the left as wide as the page's longest line needs, the
// whole height of the window; the match takes the rest, and scrolls where its figures need more. The
// window opens at the starting size, or the screen's where that is smaller, and can be made no smaller
// than the smallest size, or the screen's.
inline constexpr int HostPaneWidth = 680;
inline constexpr int MinWindowWidth = 1000;
inline constexpr int MinWindowHeight = 600;
inline constexpr int StartWindowWidth = 1320;
inline constexpr int StartWindowHeight = 660;
// --settings-png: the host's pane as wide as in the window, as high as the whole page and little more.
inline constexpr int SettingsPictureHeight = 400;

// Runs until the window is closed or destroyed; the program's exit status: 0 when closed, 2 without a
// display, in a build without the window or when the module cannot be loaded, 1 when the journal
// cannot be written.
int RunWindow(const SandboxOptions& options, const selection::ItemCatalogue& catalogue);
// The window at its starting size as it would show the match played, the pointer away, as the bytes
// of a PNG; drawn without a display. None when it cannot be drawn (a build without the window).
std::optional<std::vector<std::uint8_t>> WindowPng(Match& match, const MatchReport& report,
                                                   const SandboxOptions& options,
                                                   const selection::ItemCatalogue& catalogue);

}  // namespace sandbox
