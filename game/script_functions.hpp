#pragma once
// The game's script functions by full name, collected from the object table at the first lookup.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/table_locator.hpp"

namespace game {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct ScriptFunctionMap {
    // Keys and nodes come from one growing buffer: tens of thousands of small allocations made and
    // freed at once, far cheaper than one each.
    std::pmr::monotonic_buffer_resource storage;
    // Full name -> the object bearing it; where names repeat, the object latest in table order.
    std::pmr::unordered_map<std::pmr::string, std::uintptr_t, TextHash, std::equal_to<>> functions{&storage};
    // Set once the map has been filled; the map is never rebuilt, so later objects are never found.
    bool ScriptFunctionMapBuilt = false;
};

// The module-wide map the plugin's grant hook uses; tests make their own.
ScriptFunctionMap& ModuleScriptFunctions();

// The object named exactly `fullName` among the objects whose class name begins with "Function", or 0.
// The first call fills the map from the object table as it is then. Call it only on verified tables.
std::uintptr_t FindScriptFunction(ScriptFunctionMap& map, const LocatedTables& tables,
                                  std::string_view fullName);

}  // namespace game
