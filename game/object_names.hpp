#pragma once
// Object names as the game's event names spell them: "Function TAGame.ItemPoolCycle_TA.RefillPool".
// A name becomes one byte per UTF-16 unit (NarrowUnit); a name that cannot be read, a null entry, shows
// as "UnknownName" in its place (NameView::append, EntryMatches).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/layout.hpp"
#include "game/memory.hpp"
#include "game/table_locator.hpp"

namespace game {

inline constexpr std::string_view UnknownName = "UnknownName";
// No real object is nested this deep; a chain that goes on (a cycle) is cut here.
inline constexpr std::size_t MaxContainerDepth = 64;

// A UTF-16 unit of a name as the game's event names spell it: its low 8 bits.
constexpr char NarrowUnit(char16_t unit) {
    return static_cast<char>(unit & 0xFF);
}

// The text of the name entry at `entry`: its units up to the first 0 unit, at most 1024.
std::string NameEntryText(std::uintptr_t entry);

enum class NameCompare { Prefix, Whole };

// Whether the text of the entry (0: "UnknownName") begins with `text`, or is `text`, read only as far
// as that takes: up to the terminator, at most the 1024 units of the entry. Inline: the lookup's walks
// test one entry after another with it.
inline bool EntryMatches(std::uintptr_t entry, std::string_view text, NameCompare match) {
    if (entry == 0) {
        return match == NameCompare::Whole ? UnknownName == text : UnknownName.starts_with(text);
    }
    const std::uintptr_t units = entry + NameEntry::NameText;
    for (std::size_t i = 0; i < NameEntry::MaxUnits; ++i) {
        if (i == text.size() && match == NameCompare::Prefix) {
            return true;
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

// The text of name `index`, or "UnknownName" for an index outside the table (its count, or its
// capacity when the count claims more) or a null entry.
std::string NameByIndex(const LocatedTables& tables, std::int32_t index);

// "<class name> <outermost container>.<...>.<own name>". The class part is "UnknownName" for a null
// class; at most MaxContainerDepth containers are shown. `object` must not be null.
std::string ObjectFullName(const LocatedTables& tables, std::uintptr_t object);

// The name table as read at one moment, for many names in a row.
class NameView {
public:
    explicit NameView(const LocatedTables& tables);

    void append(std::int32_t index, std::string& out) const;
    // "Outer.Inner." for the chain that starts at `container` (0: the empty text).
    void appendContainerPath(std::uintptr_t container, std::string& out) const;
    // The names that may be read: within the table's count and its capacity.
    std::int32_t count() const { return ReadableElements(header); }
    // Hints for what append(index) will read: the table's slot, then (reading the slot) the entry.
    void prefetchSlot(std::int32_t index) const;
    void prefetchEntry(std::int32_t index) const;
    // The name entry of `index`; 0 where the name reads "UnknownName".
    std::uintptr_t entryAt(std::int32_t index) const {
        return holds(index) ? Read<std::uintptr_t>(slotOf(index)) : 0;
    }

private:
    bool holds(std::int32_t index) const { return index >= 0 && index < count() && header.data != 0; }
    std::uintptr_t slotOf(std::int32_t index) const {
        return header.data + static_cast<std::uintptr_t>(index) * TableElementSize;
    }

    GameArray header{};
};

}  // namespace game
