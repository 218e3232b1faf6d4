#pragma once
// The sandbox window: the host's settings window with the module's page beside the match playing
// live. Only builds with SDL2 have it.

#include "sandbox/app/options.hpp"
#include "selection/item_catalogue.hpp"

namespace sandbox {

// Runs until the window is closed; the program's exit status: 0 when closed, 2 without a display, in
// a build without the window or when the module cannot be loaded, 1 when the journal cannot be written.
int RunWindow(const SandboxOptions& options, const selection::ItemCatalogue& catalogue);

}  // namespace sandbox
