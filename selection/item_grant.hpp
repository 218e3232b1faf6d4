#pragma once
// The item-grant hook: only the drawn item keeps a chance in the caller's pool, then the game
// rebuilds the pool from the new weights before it grants.

#include <cstdint>
#include <random>

#include "game/script_functions.hpp"
#include "game/table_locator.hpp"
#include "host/cvar.hpp"
#include "host/game.hpp"
#include "selection/item_catalogue.hpp"
#include "selection/team_item_list.hpp"

// The refill script function: 0 until a lookup finds it, then kept, unchecked, for as long as the
// module stays loaded; neither a new load nor a new plugin object clears it.
struct RefillCache {
    std::uintptr_t CachedRefillFunction = 0;
};

// The cached refill function, else the result of a lookup, cached when it found one.
std::uintptr_t RefillFunction(RefillCache& cache, game::ScriptFunctionMap& functions,
                              const game::LocatedTables& tables);

// Everything a grant reads or keeps besides the game's memory.
struct ItemGrantInputs {
    GameWrapper& game;
    CVarManagerWrapper& console;
    const TeamItemLists& lists;
    std::mt19937& generator;
    const ItemCatalogue& catalogue;
    RefillCache& refill;
    game::ScriptFunctionMap& scriptFunctions;
    const game::LocatedTables& tables;
};

// The game is about to give the car in `params` an item from the pool of `caller`, an
// item-pool-cycle object.
void GiveItem(const ItemGrantInputs& inputs, ActorWrapper caller, void* params);
