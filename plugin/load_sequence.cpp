// onLoad: the generator, the game's tables, the item-grant hook and the 22 console variables.

#include <string>

#include "game/table_locator.hpp"
#include "host/cvar.hpp"
#include "host/game.hpp"
#include "plugin/brawlmix1.hpp"
#include "plugin/module_state.hpp"
#include "selection/random_item_choice.hpp"
#include "selection/team_item_list.hpp"

namespace plugin {

namespace {

constexpr const char* LoadErrorLine = "(onLoad) Error: RLSDK classes are wrong, please contact Quentor";
constexpr const char* GiveItemEvent = "Function TAGame.ItemPoolCycle_TA.GiveItem";

// "1" for each table that was not found, the object table first: "1, 0", "0, 1" or "1, 1".
std::string missingTablesLine(const game::LocatedTables& tables) {
    const auto missing = [](std::uintptr_t table) { return table == 0 ? "1" : "0"; };
    return std::string(missing(tables.locatedObjectTable)) + ", " + missing(tables.locatedNameTable);
}

void registerItemVariable(CVarManagerWrapper& manager, const selection::ItemCatalogue& catalogue,
                          selection::TeamItemLists& lists, selection::TeamSide side,
                          selection::ItemIndex item) {
    CVarWrapper variable =
        manager.registerCvar(catalogue.variableName(side, item), "0",
                             catalogue.variableDescription(side, item), true, true, 0.0F, true, 1.0F, true);
    const selection::ItemVariableCallback callback{item, side, &lists};
    variable.addOnValueChanged(callback);
    // The host may already hold a value (a reload, a restored config): the list follows it from the
    // start, or an item switched on before this load would stay out of its list until its next change.
    callback(std::string(), variable);
}

}  // namespace

}  // namespace plugin

void Brawlmix1::onLoad() {
    using plugin::moduleState;
    using selection::ItemIndex;
    using selection::TeamSide;
    randomGenerator = selection::createRandomGenerator();

    game::LocatedTables& tables = moduleState.tables;
    game::LocateTables(tables);
    const game::TableStatus status = game::VerifyTables(tables);
    if (status == game::TableStatus::NotFound) {
        managerHandle->log(plugin::LoadErrorLine);
        managerHandle->log(plugin::missingTablesLine(tables));
        tablesVerified = false;
        return;
    }
    if (status == game::TableStatus::Verified) {
        tablesVerified = true;
        gameHandle->HookEventWithCaller<ActorWrapper>(
            plugin::GiveItemEvent,
            [this](ActorWrapper caller, void* params, std::string) { onGiveItem(caller, params); });
    } else {
        managerHandle->log(plugin::LoadErrorLine);
    }

    for (ItemIndex item = 0; item < selection::ItemCount; ++item) {
        plugin::registerItemVariable(*managerHandle, catalogue, moduleState.itemLists, TeamSide::Blue, item);
        plugin::registerItemVariable(*managerHandle, catalogue, moduleState.itemLists, TeamSide::Orange,
                                     item);
    }
}
