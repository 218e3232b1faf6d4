#pragma once
// Object names as the game's event names spell them: "Function TAGame.ItemPoolCycle_TA.RefillPool",
// one byte per UTF-16 unit; a name that cannot be read shows as "UnknownName".

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/layout.hpp"
#include "game/memory.hpp"
#include "game/readable_memory.hpp"
#include "game/table_locator.hpp"

namespace game {

inline constexpr std::string_view UnknownName = "UnknownName";
// No real object is nested this deep; a chain that goes on (a cycle) is cut here.
inline constexpr std::size_t MaxContainerDepth = 64;

// A UTF-16 unit of a name as the game's event names spell it: its low 8 bits.
constexpr char NarrowUnit(char16_t unit) {
    return static_cast<char>(unit & 0xFF);
}

// A name entry's text narrowed into a caller's buffer, and whether its terminator was met.
struct NameText {
    std::string_view text;
    bool terminated = false;
};

// For a reader that needs nothing of the units but their narrowed text.
struct IgnoreUnits {
    void operator()(char16_t) const {}
};

// The entry's units narrowed into `out` (room for NameEntry::MaxUnits bytes), up to the terminator,
// each unit of the text also handed to `seeUnit` as read. Unterminated when the text fills the entry
// or would run past `readableUnits`. Only up to the terminator: the rest of the 2072-byte entry may
// not even be mapped.
template <ReadCheck check = ReadCheck::Checked, typename SeeUnit = IgnoreUnits>
NameText ReadNameText(std::uintptr_t entry, std::size_t readableUnits, char* out, SeeUnit seeUnit = {}) {
    const std::uintptr_t text = entry + NameEntry::NameText;
    const std::size_t units = std::min(readableUnits, NameEntry::MaxUnits);
    for (std::size_t length = 0; length < units; ++length) {
        const auto unit = Read<char16_t, check>(text + length * sizeof(char16_t));
        if (unit == 0) {
            return {{out, length}, true};
        }
        seeUnit(unit);
        out[length] = NarrowUnit(unit);
    }
    return {{out, units}, false};
}

// The text of the name entry at `entry`: its units up to the first 0 unit, at most 1024.
std::string NameEntryText(std::uintptr_t entry);
// How many units of the entry's text may be read: all 1024 without `readable`.
std::size_t ReadableUnits(std::uintptr_t entry, const ReadableMemory* readable);

// The bytes of an object that names and checks read: up to its class.
inline constexpr std::size_t ObjectReadBytes = GameObject::ObjectClass + sizeof(std::uintptr_t);

enum class NameCompare { Prefix, Whole };

// Whether the text of the entry (0: "UnknownName") begins with `text`, or is `text`, read only as far
// as that takes: up to the terminator, at most the 1024 units of the entry, and never past
// `readableUnits` (a text that runs into them does not match). Inline: the lookup's walks test one
// entry after another with it.
inline bool EntryMatches(std::uintptr_t entry, std::string_view text, NameCompare match,
                         std::size_t readableUnits = NameEntry::MaxUnits) {
    if (entry == 0) {
        return match == NameCompare::Whole ? UnknownName == text : UnknownName.starts_with(text);
    }
    const std::uintptr_t units = entry + NameEntry::NameText;
    for (std::size_t i = 0; i < NameEntry::MaxUnits; ++i) {
        if (i == text.size() && match == NameCompare::Prefix) {
            return true;
        }
        if (i == readableUnits) {
            return false;
        }
        const auto unit = Read<char16_t>(units + i * sizeof(char16_t));
        if (i == text.size()) {
            return unit == 0;
        }
        if (unit == 0 || NarrowUnit(unit) != text[i]) {
            return false;
        }
    }
    return text.size() == NameEntry::MaxUnits;  // a name filling the whole entry has no terminator
}

// The text of name `index`. "UnknownName" for an index outside the table's count and capacity, or a
// null entry.
std::string NameByIndex(const LocatedTables& tables, std::int32_t index);

// "<class name> <outermost container>.<...>.<own name>", at most MaxContainerDepth containers shown.
// The class part is "UnknownName" for a null class; `object` must not be null.
std::string ObjectFullName(const LocatedTables& tables, std::uintptr_t object);

// The name table as read at one moment, for many names in a row. With readable memory (the tables'
// own, or one given), every read stays inside it: what lies outside reads as "UnknownName".
class NameView {
public:
    explicit NameView(const LocatedTables& tables);
    NameView(const LocatedTables& tables, const ReadableMemory* readable);

    // ObjectFullName through this view; an object that cannot be read is "UnknownName UnknownName".
    std::string fullName(std::uintptr_t object) const;
    // Whether [address, address + size) may be read: always without readable memory.
    bool canRead(std::uintptr_t address, std::size_t size) const {
        return readableMemory == nullptr || readableMemory->holds(address, size);
    }
    // ReadableUnits of the entry within this view's readable memory.
    std::size_t readableUnits(std::uintptr_t entry) const { return ReadableUnits(entry, readableMemory); }

    void append(std::int32_t index, std::string& out) const;
    // Writes the text that append gives for `entry` (entryAt) to `out` (NameEntry::MaxUnits bytes).
    // Its length; "UnknownName" where the text cannot be read.
    std::size_t writeEntry(std::uintptr_t entry, char* out) const;
    // "Outer.Inner." for the chain that starts at `container` (0: the empty text).
    void appendContainerPath(std::uintptr_t container, std::string& out) const;
    // The names that may be read: within the table's count and its capacity.
    std::int32_t count() const { return ReadableElements(header); }
    // Hints for what append(index) will read: the table's slot, then (reading the slot) the entry.
    void prefetchSlot(std::int32_t index) const;
    std::uintptr_t prefetchEntry(std::int32_t index) const;  // the entry, as entryAt gives it
    // The name entry of `index`; 0 where the name reads "UnknownName".
    std::uintptr_t entryAt(std::int32_t index) const {
        return holds(index) ? Read<std::uintptr_t>(slotOf(index)) : 0;
    }

private:
    bool holds(std::int32_t index) const {
        return index >= 0 && index < count() && header.data != 0 && canRead(slotOf(index), TableElementSize);
    }
    std::uintptr_t slotOf(std::int32_t index) const {
        return header.data + static_cast<std::uintptr_t>(index) * TableElementSize;
    }

    const ReadableMemory* readableMemory = nullptr;
    GameArray header{};
};

}  // namespace game
