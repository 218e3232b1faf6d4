#include "selection/item_grant.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "game/layout.hpp"
#include "game/memory.hpp"
#include "selection/random_item_choice.hpp"

namespace selection {

namespace {

constexpr const char* RefillFunctionName = "Function TAGame.ItemPoolCycle_TA.RefillPool";
constexpr float DrawnWeight = 2.0F;
constexpr float OtherWeight = 0.0F;
constexpr const char* PoolRefusedLine =
    "(onGiveItem) Error: the item pool does not have the layout this plugin knows";

// The catalogue position of a drawn internal name; none for "", the draw of a team with nothing on.
std::optional<ItemIndex> drawnIndex(const ItemCatalogue& catalogue, const std::string& item) {
    const auto found = std::find(catalogue.internalNames.begin(), catalogue.internalNames.end(), item);
    if (item.empty() || found == catalogue.internalNames.end()) {
        return std::nullopt;
    }
    return static_cast<ItemIndex>(found - catalogue.internalNames.begin());
}

}  // namespace

std::uintptr_t refillFunction(RefillCache& cache, game::ScriptFunctionMap& functions,
                              const game::LocatedTables& tables) {
    if (cache.cachedRefillFunction == 0) {
        cache.cachedRefillFunction = game::FindScriptFunction(functions, tables, RefillFunctionName);
    }
    return cache.cachedRefillFunction;
}

void prepareGrants(GrantState& grants, game::LoadState& loaded) {
    // The view that the pool checks ask; the module's state closes it as the module goes.
    loaded.mappings.open();
    RefillCache& cache = grants.refill;
    if (cache.cachedRefillFunction == 0) {
        // Made before the hook, so no grant makes it. Should it find nothing, the first grant's
        // lookup takes the map as it would have without this one.
        const bool builtBefore = loaded.scriptFunctions.ScriptFunctionMapBuilt();
        if (refillFunction(cache, loaded.scriptFunctions, loaded.tables) == 0 && !builtBefore) {
            loaded.scriptFunctions = {};
        }
    }
    notePoolCycleClass(grants.poolCheck, loaded.tables, cache.cachedRefillFunction);
}

void onGiveItem(const ItemGrantContext& context, ActorWrapper caller, void* params) {
    // No grant to work on: stop before asking the host anything or reading game memory.
    const std::uintptr_t poolCycle = caller.memory_address;
    if (params == nullptr || poolCycle == 0) {
        return;
    }
    GrantState& grants = context.grants;
    const game::LocatedTables& tables = context.loaded.tables;
    if (context.game.IsInOnlineGame()) {
        grants.lastGrant.recordOnline();
        return;
    }
    if (!context.game.IsInGame()) {
        return;
    }
    ServerWrapper server = context.game.GetGameEventAsServer();
    if (server.IsNull() || !server) {
        return;
    }
    const auto grant = game::Read<game::ItemGrantParams>(reinterpret_cast<std::uintptr_t>(params));
    CarWrapper car(grant.car);
    if (!car) {
        return;
    }
    const unsigned char team = car.GetTeamNum2();
    const std::optional<game::GameArray> recognised =
        recognisedPool(grants.poolCheck, tables, context.loaded.mappings, poolCycle);
    if (!recognised) {
        // The grant stays the game's own: nothing drawn, written or refilled.
        if (!grants.poolCheck.refusalLogged) {
            context.manager.log(PoolRefusedLine);
            grants.poolCheck.refusalLogged = true;
        }
        return;
    }
    const std::string item = pickRandomItem(grants.itemLists, context.generator, context.catalogue, team);
    grants.lastGrant.recordDraw(team, drawnIndex(context.catalogue, item));

    const game::GameArray pool = *recognised;
    // A pool without entries memory has nothing to visit, whatever its count says.
    for (std::int32_t i = 0; pool.data != 0 && i < pool.count; ++i) {
        const std::uintptr_t entry = pool.data + static_cast<std::uintptr_t>(i) * sizeof(game::PoolEntry);
        RumblePickupComponentWrapper pickup(
            game::Read<std::uintptr_t>(entry + offsetof(game::PoolEntry, pickupComponent)));
        if (!pickup) {
            continue;
        }
        context.manager.log(pickup.GetPickupName().ToString());
        // Asked of the host a second time rather than kept from the line above: the host sees the same
        // calls per entry as from every earlier release.
        const bool drawn = pickup.GetPickupName().ToString() == item;
        game::Write<float>(entry + game::PoolEntryWeight, drawn ? DrawnWeight : OtherWeight);
    }

    if (const std::uintptr_t refill = refillFunction(grants.refill, context.loaded.scriptFunctions, tables);
        refill != 0) {
        // RefillPool takes no parameters, but the call hands the game a block to point at: one zero byte.
        std::uint8_t refillParams = 0;
        game::InvokeScriptFunction(poolCycle, refill, &refillParams);
    }
}

}  // namespace selection
