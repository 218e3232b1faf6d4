#pragma once
// The game's script functions by full name, as the first lookup found them: objects added or renamed
// later are not seen, and where two share a full name the one later in table order wins.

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

// The object named `fullName` among those whose class name begins with "Function", on verified tables.
// 0 when none is; only the first call reads `tables`.
std::uintptr_t FindScriptFunction(ScriptFunctionMap& map, const LocatedTables& tables,
                                  std::string_view fullName);
// FindScriptFunction of each name, all answered in one walk over the snapshot.
std::vector<std::uintptr_t> FindScriptFunctions(ScriptFunctionMap& map, const LocatedTables& tables,
                                                std::span<const std::string_view> fullNames);

}  // namespace game
