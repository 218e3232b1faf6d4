#pragma once
// Finds the game's object and name tables in its main image and checks they are the supported build's.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/layout.hpp"
#include "game/readable_memory.hpp"

namespace game {

// Addresses of the two table headers inside the game's image, 0 where none was found. They point into
// the game's memory and own nothing.
struct LocatedTables {
    std::uintptr_t locatedObjectTable = 0;  // LocatedObjectTable
    std::uintptr_t locatedNameTable = 0;    // LocatedNameTable
    // For tables found by their shape, the memory that was readable at load: every read through them
    // stays inside it, and what lies outside is skipped. Null when both patterns matched.
    std::shared_ptr<const ReadableMemory> readable;
};

// How the load found a table.
enum class TableFoundBy : std::uint8_t { NotFound, Pattern, Shape };

struct TableFinding {
    TableFoundBy foundBy = TableFoundBy::NotFound;
    // Tables of the kind that passed every check of the search by shape; nullopt when no candidate was
    // checked (the pattern found it, or object tables without exactly one name table).
    std::optional<std::int32_t> passed;
    // The header as the load read it, and its offset from the image base; zero when not found.
    GameArray header{};
    std::uintptr_t offset = 0;
};

struct TableFindings {
    TableFinding objects;
    TableFinding names;

    // Whether the load searched by shape, because a pattern matched nowhere.
    bool searchedByShape() const {
        return objects.foundBy != TableFoundBy::Pattern || names.foundBy != TableFoundBy::Pattern;
    }
};

// The tables a load found, and how.
struct FoundTables {
    LocatedTables tables;
    TableFindings findings;
};

// Both headers of the main module, by pattern, else by shape; 0 where neither found a table.
FoundTables LocateTables();

// The 16 bytes, in hex between spaces, of the header pattern that would find `header` today: its
// bytes where the mask pins them, 00 where it leaves them free.
std::string PatternText(const GameArray& header);

enum class TableStatus { NotFound, Mismatch, Verified };

// NotFound when a table is missing; Mismatch when a count, a capacity, the first object's full name
// ("Class Core.Config_ORS") or the first name ("None") is not the supported build's.
TableStatus VerifyTables(const LocatedTables& tables);

}  // namespace game
