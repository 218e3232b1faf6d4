/*
 * Locates the two table headers by byte pattern, falls back to a search by shape when either
 * pattern misses, and records how each was found. LocateTables does not judge the contents of a
 * pattern match; VerifyTables is the separate step that follows the headers to their first entries
 * and compares those with known names.
 */
#include "game/table_locator.hpp"

#include <cstring>
#include <string_view>
#include <vector>

#include "game/image.hpp"
#include "game/image_scan.hpp"
#include "game/layout.hpp"
#include "game/memory.hpp"
#include "game/object_names.hpp"
#include "game/table_shape.hpp"

namespace game {

namespace {

// The comparison is strict, so a table whose count equals its capacity fails as well as an empty
// one.
bool CountFits(const GameArray& table) {
    return table.count > 0 && table.count < table.capacity;
}

// The pattern's address is tested first because SearchByShape copies a header it was given into
// its own verdict, and that one must still be reported as found by pattern. With no header at all,
// the header and offset keep their zeros: nothing is read at address 0 and `header - base` cannot
// wrap.
TableFinding FindingOf(std::uintptr_t byPattern, const ShapeVerdict& byShape, std::uintptr_t base) {
    TableFinding finding;
    const std::uintptr_t header = byPattern != 0 ? byPattern : byShape.header;
    if (byPattern != 0) {
        finding.foundBy = TableFoundBy::Pattern;
    } else {
        finding.foundBy = header != 0 ? TableFoundBy::Shape : TableFoundBy::NotFound;
        finding.passed = byShape.passed;
    }
    if (header != 0) {
        finding.header = Read<GameArray>(header);
        finding.offset = header - base;
    }
    return finding;
}

}  // namespace

// One pass over the image for both headers; when one did not match, one more pass by shape.
FoundTables LocateTables() {
    const std::uintptr_t base = MainModuleBase();
    const auto found = ScanImage(base, ObjectTablePattern, NameTablePattern);
    FoundTables result{{found[0], found[1], nullptr}, {}};
    ShapeSearch search;
    // One miss is enough to start the search, but a header already found is passed in and kept, so
    // only the other is looked for.
    if (found[0] == 0 || found[1] == 0) {
        auto readable = std::make_shared<const ReadableMemory>(ReadableMemory::Now());
        const std::vector<AddressRange> image =
            base == 0 ? std::vector<AddressRange>{} : ReadableRanges(base, base + ModuleImageSize(base));
        search = SearchByShape(image, found[0], found[1], readable);
        // The readable ranges now bound reads through both tables, even one found by pattern. The
        // pointer is moved only here, after the search has finished using it.
        result.tables = {search.objects.header, search.names.header, std::move(readable)};
    }
    result.findings = {FindingOf(found[0], search.objects, base), FindingOf(found[1], search.names, base)};
    return result;
}

// Bytes are taken in memory order, so the low byte of each number comes first. A pinned 0x3F gives
// "3F" from its two halves.
std::string PatternText(const GameArray& header) {
    std::uint8_t bytes[sizeof(GameArray)];
    std::memcpy(bytes, &header, sizeof header);
    std::string text;
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        constexpr char digits[] = "0123456789ABCDEF";
        const std::uint8_t byte = HeaderMask[i] == '?' ? 0 : bytes[i];
        if (i != 0) {
            text.push_back(' ');
        }
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0xF]);
    }
    return text;
}

// Each test guards the next read: a header address before its fields, a positive count and
// non-null data before element 0, and a non-null element before its name.
TableStatus VerifyTables(const LocatedTables& tables) {
    if (tables.locatedObjectTable == 0 || tables.locatedNameTable == 0) {
        return TableStatus::NotFound;
    }
    const auto objects = Read<GameArray>(tables.locatedObjectTable);
    if (!CountFits(objects) || objects.data == 0) {
        return TableStatus::Mismatch;
    }
    const auto firstObject = Read<std::uintptr_t>(objects.data);
    // The object's name is resolved through the name table, so this also fails when the two tables
    // do not belong together.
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
