/*
 * Calls a game function through an object's virtual table, loading the table's address first and
 * then its entry at 0x218.
 */
#include "game/layout.hpp"

#include "game/memory.hpp"

namespace game {

void InvokeScriptFunction(std::uintptr_t object, std::uintptr_t function, void* params) {
    const auto virtualTable = Read<std::uintptr_t>(object + GameObject::VirtualTable);
    const auto call = Read<ScriptCall>(virtualTable + GameObject::InvokeScriptFunctionEntry);
    call(object, function, params);
}

}  // namespace game
