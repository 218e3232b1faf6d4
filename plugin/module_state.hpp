#pragma once
// The module-wide state, all of it. Each piece is made empty when the module is loaded, before the
// host can create the plugin object, and takes nothing from the system until a load asks; it outlives
// every plugin object and goes when the module is unloaded. The operations take the piece they use as
// an argument: only the plugin's members reach these instances.

#include <memory>

#include "game/load_state.hpp"
#include "host/plugin.hpp"
#include "selection/item_grant.hpp"

namespace plugin {

struct ModuleState {
    // What the grants own: the team lists, the refill function, the pool check, the last grant.
    selection::GrantState grants;
    // What the last load found: the tables, how, their status, the script functions, the mappings.
    game::LoadState game;
    // The one handle to the plugin object that getPlugin hands out. Last, so that at unload the plugin
    // object goes before the state its callbacks use.
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> pluginHandle;
};

// Not constinit: the std::mutex of MinGW's runtime has no constant initializer.
extern ModuleState moduleState;

}  // namespace plugin
