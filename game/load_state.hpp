#pragma once
// What a load found in the game: its tables, how they were found, their status, the script functions.

#include "game/image.hpp"
#include "game/script_functions.hpp"
#include "game/table_locator.hpp"

namespace game {

struct LoadState {
    // LocatedObjectTable and LocatedNameTable, found afresh by every load.
    LocatedTables tables;
    // How the last load found each table: by its pattern, by its shape, or not at all.
    TableFindings findings;
    // The last load's verdict on the tables.
    TableStatus status = TableStatus::NotFound;
    // The game's script functions by full name, taken at the first lookup and never retaken.
    ScriptFunctionMap scriptFunctions;
    // Opened by the first load that hooks the grants, closed with the state.
    MappingView mappings;
};

}  // namespace game
