#pragma once
// Game memory laid out with the game's own layout (game/layout.hpp): name entries packed in one arena,
// objects in another, and the element arrays of the two tables. Addresses stay put for the
// object's lifetime. Small worlds for tests are built with it directly; World builds a whole game.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/layout.hpp"

namespace sandbox {

// Each character as one UTF-16 unit.
std::u16string Units(std::string_view text);

class GameMemory {
public:
    static constexpr std::size_t ObjectSize = 0x60;
    // Past the last entry, so that reading any entry as a whole 2072-byte block stays in the arena.
    static constexpr std::size_t NameArenaSlack = game::NameEntry::Size;

    GameMemory(std::size_t nameArenaBytes, std::size_t objectArenaBytes);

    // Arena bytes taken by an entry of `units` units (a terminator follows unless they fill all 1024).
    static std::size_t NameEntryBytes(std::size_t units);

    // --- names ----------------------------------------------------------------------------------
    // Writes an entry into the arena and returns its address; it is not in the table yet.
    std::uintptr_t writeName(std::u16string_view units);
    // Appends an element (0 for a null slot) to the name table; returns its index.
    std::int32_t appendName(std::uintptr_t entry);
    std::int32_t addName(std::u16string_view units) { return appendName(writeName(units)); }
    std::int32_t addName(std::string_view text) { return addName(Units(text)); }

    // --- objects --------------------------------------------------------------------------------
    // A zeroed object in the arena, with the virtual table set; it is not in the table yet.
    std::uintptr_t newObject(std::size_t size = ObjectSize);
    static void SetObject(std::uintptr_t object, std::int32_t nameIndex, std::uintptr_t outer,
                          std::uintptr_t objectClass);
    // Appends an element (0 for a null slot) to the object table; returns its index.
    std::int32_t appendObject(std::uintptr_t object);
    // newObject, SetObject and appendObject in one.
    std::uintptr_t addObject(std::int32_t nameIndex, std::uintptr_t outer, std::uintptr_t objectClass,
                             std::size_t size = ObjectSize);
    void setVirtualTable(std::uintptr_t virtualTable) { virtualTable_ = virtualTable; }

    // --- the tables -----------------------------------------------------------------------------
    // Headers over the current elements. Adding elements may move them: take headers afterwards.
    game::GameArray objectTable(std::int32_t capacity) const;
    game::GameArray nameTable(std::int32_t capacity) const;
    std::vector<std::uintptr_t>& objectElements() { return objects_; }
    std::vector<std::uintptr_t>& nameElements() { return names_; }

private:
    struct Arena {
        explicit Arena(std::size_t bytes);
        std::uintptr_t take(std::size_t bytes, std::size_t alignment);

        std::unique_ptr<std::byte[]> memory;
        std::size_t size;
        std::size_t used = 0;
    };

    Arena nameArena_;
    Arena objectArena_;
    std::vector<std::uintptr_t> names_;
    std::vector<std::uintptr_t> objects_;
    std::uintptr_t virtualTable_ = 0;
};

}  // namespace sandbox
