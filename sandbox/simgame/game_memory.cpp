/*
 * Hands out name entries and objects from two arenas of fixed size and keeps their addresses in
 * two vectors, which serve as the element arrays of the game's tables. Writing an entry or object
 * and appending it are separate steps, so an address can be used before it is listed, and a slot
 * can be null. The arenas do not grow: a request that does not fit throws length_error.
 */
#include "sandbox/simgame/game_memory.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "game/memory.hpp"

namespace sandbox {

namespace {

// The count comes from the vector, but the capacity is whatever the caller states, not the
// vector's own.
game::GameArray HeaderOver(const std::vector<std::uintptr_t>& elements, std::int32_t capacity) {
    return {reinterpret_cast<std::uint64_t>(elements.data()), static_cast<std::int32_t>(elements.size()),
            capacity};
}

}  // namespace

std::u16string Units(std::string_view text) {
    std::u16string units;
    for (const char c : text) {
        // Going through unsigned char avoids sign extension: byte 0xE9 becomes unit 0x00E9, not
        // 0xFFE9 where char is signed. UTF-8 sequences are not decoded.
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return units;
}

// The trailing parentheses zero the block; newObject relies on this, as it writes only the virtual
// table.
GameMemory::Arena::Arena(std::size_t bytes) : memory(new std::byte[bytes]()), size(bytes) {}

std::uintptr_t GameMemory::Arena::take(std::size_t bytes, std::size_t alignment) {
    // Rounds up to the next multiple: with 20 bytes used and alignment 16, (20 + 15) / 16 * 16 =
    // 32. A request that fails leaves `used` unchanged.
    const std::size_t start = (used + alignment - 1) / alignment * alignment;
    if (start + bytes > size) {
        throw std::length_error("simulated game memory: arena full");
    }
    used = start + bytes;
    return reinterpret_cast<std::uintptr_t>(memory.get()) + start;
}

GameMemory::GameMemory(std::size_t nameArenaBytes, std::size_t objectArenaBytes)
    : nameArena_(nameArenaBytes + NameArenaSlack), objectArena_(objectArenaBytes) {
    // The slack is never handed out.
    nameArena_.size = nameArenaBytes;
}

std::size_t GameMemory::NameEntryBytes(std::size_t units) {
    // 5 units are stored as 6 with the terminator, so 12 bytes follow the header before rounding
    // up to a multiple of 8. 1024 units stay 1024.
    const std::size_t stored = std::min(units + 1, game::NameEntry::MaxUnits);
    return (game::NameEntry::NameText + stored * sizeof(char16_t) + 7) / 8 * 8;
}

std::uintptr_t GameMemory::writeName(std::u16string_view units) {
    if (units.size() > game::NameEntry::MaxUnits) {
        throw std::length_error("simulated game memory: name longer than 1024 units");
    }
    const std::uintptr_t entry = nameArena_.take(NameEntryBytes(units.size()), 8);
    // The game keeps hash links and flags in the header; nothing of ours reads it.
    std::memset(reinterpret_cast<void*>(entry), 0xA5, game::NameEntry::NameText);
    std::memcpy(reinterpret_cast<void*>(entry + game::NameEntry::NameText), units.data(),
                units.size() * sizeof(char16_t));
    // With 1023 units the terminator takes the last place; with 1024 it would land beyond the
    // entry's own bytes.
    if (units.size() < game::NameEntry::MaxUnits) {
        game::Write<char16_t>(entry + game::NameEntry::NameText + units.size() * sizeof(char16_t), 0);
    }
    return entry;
}

std::int32_t GameMemory::appendName(std::uintptr_t entry) {
    names_.push_back(entry);
    return static_cast<std::int32_t>(names_.size() - 1);
}

std::uintptr_t GameMemory::newObject(std::size_t size) {
    // Smaller sizes are raised to ObjectSize. The virtual table is the one set at this moment, so
    // setVirtualTable has to come first.
    const std::uintptr_t object = objectArena_.take(std::max(size, ObjectSize), 16);
    game::Write(object + game::GameObject::VirtualTable, virtualTable_);
    return object;
}

// Leaves the virtual table alone and can be called after other objects exist, which lets objects
// refer to each other.
void GameMemory::SetObject(std::uintptr_t object, std::int32_t nameIndex, std::uintptr_t outer,
                           std::uintptr_t objectClass) {
    game::Write(object + game::GameObject::NameIndex, nameIndex);
    game::Write(object + game::GameObject::Outer, outer);
    game::Write(object + game::GameObject::ObjectClass, objectClass);
}

std::int32_t GameMemory::appendObject(std::uintptr_t object) {
    objects_.push_back(object);
    return static_cast<std::int32_t>(objects_.size() - 1);
}

std::uintptr_t GameMemory::addObject(std::int32_t nameIndex, std::uintptr_t outer, std::uintptr_t objectClass,
                                     std::size_t size) {
    const std::uintptr_t object = newObject(size);
    SetObject(object, nameIndex, outer, objectClass);
    appendObject(object);
    return object;
}

game::GameArray GameMemory::objectTable(std::int32_t capacity) const {
    return HeaderOver(objects_, capacity);
}

game::GameArray GameMemory::nameTable(std::int32_t capacity) const {
    return HeaderOver(names_, capacity);
}

}  // namespace sandbox
