#pragma once
// The game's tables found by their shape, for a build whose headers the patterns do not pin. A table
// is taken only when exactly one of its kind passes every check.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "game/image.hpp"
#include "game/image_scan.hpp"
#include "game/layout.hpp"
#include "game/readable_memory.hpp"

namespace game {

// The capacities a table of the game may have: far beyond any small array, within what it can hold.
inline constexpr std::int32_t MinTableCapacity = 4096;
inline constexpr std::int32_t MaxTableCapacity = 16777216;

// The cheap tests of a header: `data` non-null, 8-aligned and below 2^48; 0 < `count` < `capacity`;
// `capacity` from MinTableCapacity to MaxTableCapacity.
constexpr bool HasTableShape(const GameArray& header) {
    return header.data != 0 && (header.data & 7) == 0 && header.data < (std::uint64_t{1} << 48) &&
           header.count > 0 && header.count < header.capacity && header.capacity >= MinTableCapacity &&
           header.capacity <= MaxTableCapacity;
}

// Offsets in `bytes` of every 16 bytes that pass HasTableShape and start at an 8-aligned address,
// lowest first, appended to `offsets`. Each path gives the same; `path` must be one that Runs.
void FindShapedHeaders(std::span<const std::byte> bytes, std::vector<std::size_t>& offsets,
                       ScanPath path = FastestScanPath());

// Whether `header` is a name table: element 0 "None", most of 64 sampled entries short printable texts.
// False when any of its elements cannot be read.
bool IsNameTable(const GameArray& header, const ReadableMemory& readable);

// Whether `header` is an object table over `names`: element 0 "Class Core.Config_ORS", 64 sampled
// objects shaped as objects. False when an element of either table cannot be read.
bool LooksLikeObjectTable(const GameArray& header, const GameArray& names, const ReadableMemory& readable);

// Whether one walk over the object table finds "Function TAGame.ItemPoolCycle_TA.RefillPool" and
// "Function TAGame.ItemPoolCycle_TA.GiveItem": the plugin can work with it. Headers by address.
bool HoldsGrantFunctions(std::uintptr_t objectHeader, std::uintptr_t nameHeader,
                         std::shared_ptr<const ReadableMemory> readable);

// What the search by shape found of one kind of table.
struct ShapeVerdict {
    // The header taken (of those over the one passing table that pass, the one with the largest
    // count), 0 when none was.
    std::uintptr_t header = 0;
    // Tables that passed every check (headers over the same elements count once); nullopt when no
    // candidate was checked, as for objects without exactly one name table.
    std::optional<std::int32_t> passed;
};

struct ShapeSearch {
    ShapeVerdict objects;
    ShapeVerdict names;
};

// One pass over the image's readable `ranges` for the tables not given (0), reads bounded by
// `readable`. A verdict's header is 0 where not exactly one table of its kind passed.
ShapeSearch SearchByShape(std::span<const AddressRange> ranges, std::uintptr_t objectHeader,
                          std::uintptr_t nameHeader, const std::shared_ptr<const ReadableMemory>& readable);

}  // namespace game
