#pragma once
// The item-grant hook: only the drawn item keeps a chance in the caller's pool, then the game
// rebuilds the pool from the new weights before it grants.

#include <cstdint>
#include <random>

#include "game/load_state.hpp"
#include "game/script_functions.hpp"
#include "game/table_locator.hpp"
#include "host/cvar.hpp"
#include "host/game.hpp"
#include "selection/grant_record.hpp"
#include "selection/item_catalogue.hpp"
#include "selection/pool_check.hpp"
#include "selection/team_item_list.hpp"

namespace selection {

// The refill script function: 0 until a lookup finds it, then kept, unchecked, for as long as the
// module stays loaded; neither a new load nor a new plugin object clears it.
struct RefillCache {
    std::uintptr_t cachedRefillFunction = 0;  // CachedRefillFunction
};

// What the grants own, from one grant to the next.
struct GrantState {
    // BlueItemList and OrangeItemList, kept by the item variables' value-changed callbacks.
    TeamItemLists itemLists;
    // CachedRefillFunction, kept across loads.
    RefillCache refill;
    // The verdicts on the caller and its pool, and whether a pool was refused since the load.
    PoolCheck poolCheck;
    // What the last grant saw, for the settings page.
    GrantRecord lastGrant;
};

// The cached refill function, else the result of a lookup, cached when it found one.
std::uintptr_t refillFunction(RefillCache& cache, game::ScriptFunctionMap& functions,
                              const game::LocatedTables& tables);

// At a load with verified tables, before any grant: opens the mappings view the pool checks ask,
// looks the refill function up and notes its class.
// A lookup that finds nothing leaves no function map behind it.
void prepareGrants(GrantState& grants, game::LoadState& loaded);

// What a grant reads: the host, the generator and the catalogue, the grants' state and the load's.
struct ItemGrantContext {
    GameWrapper& game;
    CVarManagerWrapper& manager;
    std::mt19937& generator;
    const ItemCatalogue& catalogue;
    GrantState& grants;
    game::LoadState& loaded;
};

// The game is about to give the car in `params` an item from the pool of `caller`, an
// item-pool-cycle object.
void onGiveItem(const ItemGrantContext& context, ActorWrapper caller, void* params);

}  // namespace selection
