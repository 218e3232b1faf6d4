#include "game/table_locator.hpp"

#include <string_view>

#include "game/image.hpp"
#include "game/image_scan.hpp"
#include "game/layout.hpp"
#include "game/memory.hpp"
#include "game/object_names.hpp"

namespace game {

namespace {

bool CountFits(const GameArray& table) {
    return table.count > 0 && table.count < table.capacity;
}

}  // namespace

void LocateTables(LocatedTables& tables) {
    const auto found = ScanImage(MainModuleBase(), ObjectTablePattern, NameTablePattern);
    tables.locatedObjectTable = found[0];
    tables.locatedNameTable = found[1];
}

TableStatus VerifyTables(const LocatedTables& tables) {
    if (tables.locatedObjectTable == 0 || tables.locatedNameTable == 0) {
        return TableStatus::NotFound;
    }
    const auto objects = Read<GameArray>(tables.locatedObjectTable);
    if (!CountFits(objects) || objects.data == 0) {
        return TableStatus::Mismatch;
    }
    const auto firstObject = Read<std::uintptr_t>(objects.data);
    if (firstObject == 0 ||
        ObjectFullName(tables, firstObject) != std::string_view("Class Core.Config_ORS")) {
        return TableStatus::Mismatch;
    }
    const auto names = Read<GameArray>(tables.locatedNameTable);
    if (!CountFits(names) || names.data == 0) {
        return TableStatus::Mismatch;
    }
    const auto firstName = Read<std::uintptr_t>(names.data);
    if (firstName == 0 || NameEntryText(firstName) != std::string_view("None")) {
        return TableStatus::Mismatch;
    }
    return TableStatus::Verified;
}

}  // namespace game
