/*
 * Finds an object's address from its full name by reading the name and object tables in place.
 * FindScriptFunction walks the object table, FullName composes each object's text through
 * NameByIndex and EntryText, and the names that pass the filter land in the caller's map. The map
 * is not consulted before the walk, so every call pays for the whole table again.
 */
#pragma once
// The first script-function lookup as written down plainly: every name read as a whole 2072-byte
// entry, every object's full name composed by putting containers in front, then filtered, into a
// sorted map. The baseline the game-access layer's lookup is measured against.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "game/layout.hpp"
#include "game/memory.hpp"
#include "game/table_locator.hpp"

namespace straightforward {

inline std::string EntryText(std::uintptr_t entry) {
    char16_t block[game::NameEntry::Size / 2];
    std::memcpy(block, reinterpret_cast<const void*>(entry), game::NameEntry::Size);
    std::string text;
    // NameText is a byte offset, halved to count 16-bit units. The bound ends the loop for a name
    // that fills its entry and has no terminator.
    for (std::size_t i = game::NameEntry::NameText / 2; i < game::NameEntry::Size / 2 && block[i] != 0; ++i) {
        text.push_back(static_cast<char>(block[i] & 0xFF));
    }
    return text;
}

inline std::string NameByIndex(const game::LocatedTables& tables, std::int32_t index) {
    const auto names = game::Read<game::GameArray>(tables.locatedNameTable);
    if (index < 0 || index >= names.count) {
        return "UnknownName";
    }
    const auto entry = game::Read<std::uintptr_t>(names.data + 8 * static_cast<std::uint64_t>(index));
    return entry == 0 ? "UnknownName" : EntryText(entry);
}

inline std::string FullName(const game::LocatedTables& tables, std::uintptr_t object) {
    std::string name = NameByIndex(tables, game::Read<std::int32_t>(object + game::GameObject::NameIndex));
    for (auto outer = game::Read<std::uintptr_t>(object + game::GameObject::Outer); outer != 0;
         outer = game::Read<std::uintptr_t>(outer + game::GameObject::Outer)) {
        // Grows from the innermost name outwards: "RefillPool", then
        // "ItemPoolCycle_TA.RefillPool", then "TAGame.ItemPoolCycle_TA.RefillPool". The class name
        // goes in front last, after a space.
        name =
            NameByIndex(tables, game::Read<std::int32_t>(outer + game::GameObject::NameIndex)) + "." + name;
    }
    const auto objectClass = game::Read<std::uintptr_t>(object + game::GameObject::ObjectClass);
    const std::string className =
        objectClass == 0
            ? "UnknownName"
            : NameByIndex(tables, game::Read<std::int32_t>(objectClass + game::GameObject::NameIndex));
    return className + " " + name;
}

inline std::uintptr_t FindScriptFunction(std::map<std::string, std::uintptr_t, std::less<>>& map,
                                         const game::LocatedTables& tables, std::string_view fullName) {
    const auto objects = game::Read<game::GameArray>(tables.locatedObjectTable);
    for (std::int32_t i = 0; i < objects.count; ++i) {
        const auto object = game::Read<std::uintptr_t>(objects.data + 8 * static_cast<std::uint64_t>(i));
        if (object != 0) {
            std::string name = FullName(tables, object);
            // A prefix test on the class name, so a class called "FunctionTemplate" passes too.
            // Where full names repeat, the object later in the table replaces the earlier one.
            if (name.starts_with("Function")) {
                map[std::move(name)] = object;
            }
        }
    }
    const auto found = map.find(fullName);
    return found == map.end() ? 0 : found->second;
}

}  // namespace straightforward
