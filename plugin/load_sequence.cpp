// onLoad: the generator, the game's tables, the item-grant hook and the 22 console variables.

#include <cstdio>
#include <string>

#include "game/table_locator.hpp"
#include "host/cvar.hpp"
#include "host/game.hpp"
#include "plugin/brawlmix1.hpp"
#include "plugin/guarded.hpp"
#include "plugin/module_state.hpp"
#include "selection/item_grant.hpp"
#include "selection/random_item_choice.hpp"
#include "selection/team_item_list.hpp"

namespace plugin {

namespace {

constexpr const char* LoadErrorLine = "(onLoad) Error: RLSDK classes are wrong, please contact Quentor";
constexpr const char* ClockSeedLine =
    "(onLoad) Warning: the system's random source could not be read; items are drawn from a clock seed";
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
    // The host calls it from code that expects no exception.
    variable.addOnValueChanged([callback](std::string oldValue, CVarWrapper changed) {
        guarded([&] { callback(std::move(oldValue), std::move(changed)); });
    });
    // The host may already hold a value (a reload, a restored config): the list follows it from the
    // start, or an item switched on before this load would stay out of its list until its next change.
    callback(std::string(), variable);
}

}  // namespace

}  // namespace plugin

// Each step is guarded: one that throws ends there, and the load goes on with the next.
void Brawlmix1::onLoad() {
    using plugin::guarded;
    using plugin::moduleState;
    using selection::ItemIndex;
    using selection::TeamSide;
    guarded([&] {
        selection::CreatedGenerator created = selection::createRandomGenerator();
        randomGenerator = std::move(created.generator);
        if (created.seededFromClock) {
            managerHandle->log(plugin::ClockSeedLine);
        }
    });

    game::LoadState& loaded = moduleState.game;
    selection::GrantState& grants = moduleState.grants;
    game::FoundTables found;
    guarded([&] { found = game::LocateTables(); });
    loaded.tables = std::move(found.tables);
    loaded.findings = found.findings;
    const game::LocatedTables& tables = loaded.tables;
    const game::TableFindings& findings = loaded.findings;
    grants.poolCheck.reset();
    game::TableStatus status = game::TableStatus::Mismatch;
    guarded([&] { status = game::VerifyTables(tables); });
    loaded.status = status;
    // The grants the page tells of are this load's.
    grants.lastGrant.clear();
    if (status != game::TableStatus::Verified) {
        guarded([&] { managerHandle->log(plugin::LoadErrorLine); });
    }
    if (status == game::TableStatus::NotFound) {
        guarded([&] { managerHandle->log(plugin::missingTablesLine(tables)); });
    }
    // After the outcome's lines, whatever the outcome: how the search went.
    if (findings.searchedByShape()) {
        guarded([&] { managerHandle->log(plugin::shapeSearchLine(findings)); });
    }
    if (status == game::TableStatus::NotFound) {
        tablesVerified = false;
        return;
    }
    if (status == game::TableStatus::Verified) {
        tablesVerified = true;
        // Before the hook, so no grant runs during it; the grants then find the function kept.
        guarded([&] { selection::prepareGrants(grants, loaded); });
        guarded([&] {
            gameHandle->HookEventWithCaller<ActorWrapper>(
                plugin::GiveItemEvent, [this](ActorWrapper caller, void* params, std::string) {
                    guarded([&] { onGiveItem(caller, params); });
                });
        });
    }

    for (ItemIndex item = 0; item < selection::ItemCount; ++item) {
        for (const TeamSide side : {TeamSide::Blue, TeamSide::Orange}) {
            guarded([&] {
                plugin::registerItemVariable(*managerHandle, catalogue, grants.itemLists, side, item);
            });
        }
    }
}
