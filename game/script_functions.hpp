#pragma once
// The game's script functions by full name. The first lookup takes a snapshot of the candidates from
// the object table and of the names their full names are made of; every lookup answers from it
// exactly as a map of their full names, filled at that moment, would: objects added or renamed later
// are not seen, and where two share a full name the one later in table order wins.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "game/full_name_index.hpp"
#include "game/table_locator.hpp"

namespace game {

// The map: the objects whose class name began with "Function" at the first lookup, in table order,
// and their full names as they read then, kept as their parts rather than composed.
struct ScriptFunctionSnapshot {
    std::vector<std::uintptr_t> functions;
    FullNameIndex fullNames;
};

struct ScriptFunctionMap {
    // Taken once, even when nothing qualified, and never retaken: a map is built exactly when it
    // holds a snapshot.
    std::optional<ScriptFunctionSnapshot> snapshot;

    bool ScriptFunctionMapBuilt() const { return snapshot.has_value(); }
};

// The object named exactly `fullName` among the objects whose class name begins with "Function", or 0.
// The first call takes the snapshot from the tables as they are then; later calls read no game memory
// and ignore `tables`. Call it only on verified tables.
std::uintptr_t FindScriptFunction(ScriptFunctionMap& map, const LocatedTables& tables,
                                  std::string_view fullName);
// FindScriptFunction of each name, all answered in one walk over the snapshot.
std::vector<std::uintptr_t> FindScriptFunctions(ScriptFunctionMap& map, const LocatedTables& tables,
                                                std::span<const std::string_view> fullNames);

}  // namespace game
