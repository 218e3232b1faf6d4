// The item-grant hook: only the drawn item keeps a chance in the caller's pool, then the game
// rebuilds the pool from the new weights before it grants.

#include <cstdint>
#include <string>

#include "game/layout.hpp"
#include "game/memory.hpp"
#include "game/script_functions.hpp"
#include "game/table_locator.hpp"
#include "host/cvar.hpp"
#include "host/game.hpp"
#include "plugin/brawlmix1.hpp"

namespace {

constexpr const char* RefillFunctionName = "Function TAGame.ItemPoolCycle_TA.RefillPool";
constexpr float DrawnWeight = 2.0F;
constexpr float OtherWeight = 0.0F;

// Found once, then kept for as long as the module stays loaded.
std::uintptr_t CachedRefillFunction = 0;

}  // namespace

void Brawlmix1::onGiveItem(ActorWrapper caller, void* params) {
    if (params == nullptr) {
        return;
    }
    if (gameHandle->IsInOnlineGame() || !gameHandle->IsInGame()) {
        return;
    }
    ServerWrapper server = gameHandle->GetGameEventAsServer();
    if (server.IsNull() || !server) {
        return;
    }
    const std::uintptr_t poolCycle = caller.memory_address;
    if (poolCycle == 0) {
        return;
    }
    const auto grant = game::Read<game::ItemGrantParams>(reinterpret_cast<std::uintptr_t>(params));
    CarWrapper car(grant.car);
    if (!car) {
        return;
    }
    const std::string item = pickRandomItem(car.GetTeamNum2());

    const auto pool = game::Read<game::GameArray>(poolCycle + game::GameObject::Pool);
    // A pool without entries memory has nothing to visit, whatever its count says.
    for (std::int32_t i = 0; pool.data != 0 && i < pool.count; ++i) {
        const std::uintptr_t entry = pool.data + static_cast<std::uintptr_t>(i) * sizeof(game::PoolEntry);
        RumblePickupComponentWrapper pickup(
            game::Read<std::uintptr_t>(entry + offsetof(game::PoolEntry, pickupComponent)));
        if (!pickup) {
            continue;
        }
        managerHandle->log(pickup.GetPickupName().ToString());
        const bool drawn = pickup.GetPickupName().ToString() == item;
        game::Write<float>(entry + game::PoolEntryWeight, drawn ? DrawnWeight : OtherWeight);
    }

    if (CachedRefillFunction == 0) {
        CachedRefillFunction =
            game::FindScriptFunction(game::ModuleScriptFunctions(), game::ModuleTables(), RefillFunctionName);
    }
    if (CachedRefillFunction != 0) {
        std::uint8_t refillParams = 0;
        game::InvokeScriptFunction(poolCycle, CachedRefillFunction, &refillParams);
    }
}
