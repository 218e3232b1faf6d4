// onLoad: the generator, the game's tables, the item-grant hook and the 22 console variables.

#include <cstdio>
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

// "objects by shape (count 200000, capacity 260945, offset 0x1F2E40, pattern 00 ... 00)", or
// "names not found (2 passed the checks)".
std::string findingText(const char* table, const game::TableFinding& finding) {
    std::string text = table;
    if (finding.foundBy == game::TableFoundBy::NotFound) {
        text += finding.passed ? " not found (" + std::to_string(*finding.passed) + " passed the checks)"
                               : " not found (not checked without one name table)";
        return text;
    }
    char offset[32];
    std::snprintf(offset, sizeof offset, "0x%llX", static_cast<unsigned long long>(finding.offset));
    text += finding.foundBy == game::TableFoundBy::Shape ? " by shape" : " by pattern";
    text += " (count " + std::to_string(finding.header.count) + ", capacity " +
            std::to_string(finding.header.capacity) + ", offset " + offset + ", pattern " +
            game::PatternText(finding.header) + ")";
    return text;
}

// What a maintainer needs to update the patterns, or why the search found nothing.
std::string shapeSearchLine(const game::TableFindings& findings) {
    return "(onLoad) Tables: " + findingText("objects", findings.objects) + "; " +
           findingText("names", findings.names);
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
    const game::TableFindings& findings = moduleState.tableFindings = game::LocateTables(tables);
    moduleState.poolCheck.reset();
    const game::TableStatus status = game::VerifyTables(tables);
    if (status == game::TableStatus::NotFound) {
        managerHandle->log(plugin::LoadErrorLine);
        managerHandle->log(plugin::missingTablesLine(tables));
        if (findings.searchedByShape()) {
            managerHandle->log(plugin::shapeSearchLine(findings));
        }
        tablesVerified = false;
        return;
    }
    if (status == game::TableStatus::Verified) {
        tablesVerified = true;
    } else {
        managerHandle->log(plugin::LoadErrorLine);
    }
    if (findings.searchedByShape()) {
        managerHandle->log(plugin::shapeSearchLine(findings));
    }
    if (status == game::TableStatus::Verified) {
        gameHandle->HookEventWithCaller<ActorWrapper>(
            plugin::GiveItemEvent,
            [this](ActorWrapper caller, void* params, std::string) { onGiveItem(caller, params); });
    }

    for (ItemIndex item = 0; item < selection::ItemCount; ++item) {
        plugin::registerItemVariable(*managerHandle, catalogue, moduleState.itemLists, TeamSide::Blue, item);
        plugin::registerItemVariable(*managerHandle, catalogue, moduleState.itemLists, TeamSide::Orange,
                                     item);
    }
}
