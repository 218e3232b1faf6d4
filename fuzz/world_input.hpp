#pragma once
// A small game world as the names fuzz target reads it from the fuzzer's bytes: name entries,
// objects, and the two tables, every reference an index into the world itself, so that whatever the
// bytes say, each address the plugin follows is memory the target laid out.
//
// The bytes, front to back (bytes past the end read as 0):
//   flags           bit 0: no name table, bit 1: name data null, bit 2: no object table,
//                   bit 3: object data null
//   name count      % (MaxNames + 1), then per name a code:
//                     0xFF  1024 units, no terminator    } then k = 1 + byte % 8 and k bytes,
//                     0xFE  1023 units and a terminator  } the units repeating them
//                     else  code & 0x1F units, each one byte, or two (low, high) if code & 0x40
//   object count    % (MaxObjects + 1), then per object: outer, class (0xFF none, else % object
//                   count), name index (an int)
//   name table      count, capacity (ints), then a slot byte per readable slot: 0xFF null, else an
//                   entry % name count
//   object table    the same, with objects
// An int is one signed byte, or 0x80 followed by four little-endian bytes. A table holds min(count,
// capacity) slots (none when that is not positive); when both exceed MaxSlots, capacity is cut to it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

inline constexpr std::size_t MaxNames = 16;
inline constexpr std::size_t MaxObjects = 24;
inline constexpr std::int32_t MaxSlots = 256;

struct NamePlan {
    std::u16string units;
    bool terminated = true;  // a 0 unit follows the units
};

struct ObjectPlan {
    int outer = -1;  // object index, -1 for none
    int objectClass = -1;
    std::int32_t nameIndex = 0;
};

struct TablePlan {
    bool located = true;
    bool dataNull = false;
    std::int32_t count = 0;
    std::int32_t capacity = 0;
    std::vector<int> slots;  // entry or object index, -1 for a null slot; SlotsHeld(count, capacity)
};

struct WorldPlan {
    std::vector<NamePlan> names;
    std::vector<ObjectPlan> objects;
    TablePlan nameTable;
    TablePlan objectTable;
};

std::int32_t SlotsHeld(std::int32_t count, std::int32_t capacity);

WorldPlan Decode(std::span<const std::uint8_t> bytes);
// The bytes Decode turns back into `plan`; throws std::invalid_argument for a plan it cannot express.
std::vector<std::uint8_t> Encode(const WorldPlan& plan);

// A plan's name from ASCII text, one unit per character.
NamePlan Name(std::string_view text);

}  // namespace fuzzing
