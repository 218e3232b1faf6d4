#pragma once
// The game's memory as far as the plugin reads or writes it, fixed to the one supported game build.
// Little-endian, 8-byte addresses. Every other byte of these structures is left alone.
//
//   GameArray (16)          NameEntry (2072)               GameObject
//   +0  data      u64       +0   header     24 bytes       +0    virtual-table address
//   +8  count     i32       +24  nameText   UTF-16 units,  +64   outer        (GameObject or 0)
//   +12 capacity  i32            0-terminated, <= 1024     +72   nameIndex    i32
//                                                          +80   objectClass  (GameObject)
//   PoolEntry (16)          ItemGrantParams                item-pool-cycle object
//   +0  pickupComponent     +0  car                        +96   pool         GameArray of PoolEntry
//   +8  weight    f32
//   +12 (unused)

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace game {

// A structure the plugin knows to its last byte (a table header, a pool entry, the grant's parameters)
// is a struct; one of which it knows only some fields (a name entry, an object, an item-pool-cycle
// object) is a namespace of their offsets, as a struct would claim a size nobody checked.

struct GameArray {
    std::uint64_t data;  // address of element 0
    std::int32_t count;
    std::int32_t capacity;
};
static_assert(sizeof(GameArray) == 16);
static_assert(offsetof(GameArray, data) == 0);
static_assert(offsetof(GameArray, count) == 8);
static_assert(offsetof(GameArray, capacity) == 12);

// How many of a table's elements may be read: its count, but never past its capacity. A header that
// claims more elements than it has slots for is not the game's, and the slots beyond are not its memory.
constexpr std::int32_t ReadableElements(const GameArray& table) {
    return std::max(0, std::min(table.count, table.capacity));
}

// ObjectTable and NameTable: GameArrays whose elements are 8-byte addresses (null for an empty slot).
inline constexpr std::size_t TableElementSize = 8;

namespace NameEntry {
inline constexpr std::size_t Size = 2072;
inline constexpr std::size_t NameText = 0x18;
inline constexpr std::size_t MaxUnits = 1024;  // the terminator included
static_assert(NameText + MaxUnits * sizeof(char16_t) == Size);
}  // namespace NameEntry

namespace GameObject {
inline constexpr std::size_t VirtualTable = 0x00;
inline constexpr std::size_t Outer = 0x40;
inline constexpr std::size_t NameIndex = 0x48;
inline constexpr std::size_t ObjectClass = 0x50;
// Slot 67 of the virtual table runs a script function on the object.
inline constexpr std::size_t InvokeScriptFunctionSlot = 67;
inline constexpr std::size_t InvokeScriptFunctionEntry = InvokeScriptFunctionSlot * 8;
static_assert(InvokeScriptFunctionEntry == 0x218);
}  // namespace GameObject

// An item-pool-cycle object: a GameObject with its pool of items behind the common part.
namespace ItemPoolCycle {
// A GameArray of PoolEntry.
inline constexpr std::size_t Pool = 0x60;
}  // namespace ItemPoolCycle

struct PoolEntry {
    std::uint64_t pickupComponent;
    float weight;
    std::uint32_t unused;  // never read or written
};
static_assert(sizeof(PoolEntry) == 16);
static_assert(offsetof(PoolEntry, pickupComponent) == 0);
static_assert(offsetof(PoolEntry, weight) == 8);
static_assert(sizeof(float) == 4);
inline constexpr std::size_t PoolEntryWeight = offsetof(PoolEntry, weight);

struct ItemGrantParams {
    std::uint64_t car;
};
static_assert(sizeof(ItemGrantParams) == 8);
static_assert(offsetof(ItemGrantParams, car) == 0);

// The game's side of slot 67: (receiver, script function, parameter block).
using ScriptCall = void (*)(std::uintptr_t object, std::uintptr_t function, void* params);

// Asks the game to run `function` on `object` with `params`, through the object's virtual slot 67.
void InvokeScriptFunction(std::uintptr_t object, std::uintptr_t function, void* params);

}  // namespace game
