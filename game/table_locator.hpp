#pragma once
// Finds the game's object and name tables in its main image and checks they are the supported build's.

#include <cstdint>

namespace game {

// Addresses of the two table headers inside the game's image, 0 where none was found. They point into
// the game's memory and own nothing.
struct LocatedTables {
    std::uintptr_t locatedObjectTable = 0;  // LocatedObjectTable
    std::uintptr_t locatedNameTable = 0;    // LocatedNameTable
};

// Scans the main module for both headers in one pass; 0 where none matched.
void LocateTables(LocatedTables& tables);

enum class TableStatus { NotFound, Mismatch, Verified };

// NotFound when a table is missing; Mismatch when a count, a capacity, the first object's full name
// ("Class Core.Config_ORS") or the first name ("None") is not the supported build's.
TableStatus VerifyTables(const LocatedTables& tables);

}  // namespace game
