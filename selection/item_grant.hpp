#pragma once
// The item-grant hook: only the drawn item keeps a chance in the caller's pool, then the game
// rebuilds the pool from the new weights before it grants.

#include <cstdint>
#include <functional>
#include <string>

#include "game/script_functions.hpp"
#include "game/table_locator.hpp"
#include "host/cvar.hpp"
#include "host/game.hpp"
#include "selection/grant_record.hpp"
#include "selection/item_catalogue.hpp"
#include "selection/pool_check.hpp"

namespace selection {

// The refill script function: 0 until a lookup finds it, then kept, unchecked, for as long as the
// module stays loaded; neither a new load nor a new plugin object clears it.
struct RefillCache {
    std::uintptr_t cachedRefillFunction = 0;  // CachedRefillFunction
};

// The cached refill function, else the result of a lookup, cached when it found one.
std::uintptr_t refillFunction(RefillCache& cache, game::ScriptFunctionMap& functions,
                              const game::LocatedTables& tables);

// The load's lookup, made once the tables are verified and before any grant can run, when no function
// is cached yet. A lookup that finds nothing leaves no map behind it: the first grant's lookup then
// takes the map as it would have without this one.
void findRefillFunctionAtLoad(RefillCache& cache, game::ScriptFunctionMap& functions,
                              const game::LocatedTables& tables);

// What a grant works with besides the game's memory: the host, the draw, and the module's state it
// reads and fills.
struct ItemGrantContext {
    GameWrapper& game;
    CVarManagerWrapper& manager;
    // The internal name of one enabled item of the team, or "": the plugin's draw.
    std::function<std::string(std::int32_t team)> pickRandomItem;
    RefillCache& refill;
    game::ScriptFunctionMap& scriptFunctions;
    const game::LocatedTables& tables;
    PoolCheck& poolCheck;
    // What this grant saw, for the settings page; the catalogue gives the drawn name's position.
    GrantRecord& record;
    const ItemCatalogue& catalogue;
};

// The game is about to give the car in `params` an item from the pool of `caller`, an
// item-pool-cycle object.
void onGiveItem(const ItemGrantContext& context, ActorWrapper caller, void* params);

}  // namespace selection
