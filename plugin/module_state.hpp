#pragma once
// The module-wide state, all of it. Each piece is made empty when the module is loaded, before the
// host can create the plugin object; it outlives every plugin object and goes when the module is
// unloaded. The operations take the piece they use as an argument: only the plugin's members reach
// these instances.

#include <memory>

#include "game/script_functions.hpp"
#include "game/table_locator.hpp"
#include "host/plugin.hpp"
#include "selection/grant_record.hpp"
#include "selection/item_grant.hpp"
#include "selection/pool_check.hpp"
#include "selection/team_item_list.hpp"

namespace plugin {

struct ModuleState {
    // BlueItemList and OrangeItemList, kept by the item variables' value-changed callbacks.
    selection::TeamItemLists itemLists;
    // LocatedObjectTable and LocatedNameTable, found afresh by every load.
    game::LocatedTables tables;
    // How the last load found each table: by its pattern, by its shape, or not at all.
    game::TableFindings tableFindings;
    // The game's script functions by full name, taken at the first lookup and never retaken.
    game::ScriptFunctionMap scriptFunctions;
    // CachedRefillFunction: the refill function once a grant has found it, kept across loads.
    selection::RefillCache refill;
    // The grant's verdicts on the caller and its pool, and whether it refused a pool since the load.
    selection::PoolCheck poolCheck;
    // The last load's verdict on the tables, and what the grants since it saw: the settings page's
    // status lines.
    game::TableStatus tableStatus = game::TableStatus::NotFound;
    selection::GrantRecord lastGrant;
    // The one handle to the plugin object that getPlugin hands out. Last, so that at unload the plugin
    // object goes before the state its callbacks use.
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> pluginHandle;
};

// Not constinit: the std::mutex of MinGW's runtime has no constant initializer.
extern ModuleState moduleState;

}  // namespace plugin
