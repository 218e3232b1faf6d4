/*
 * Turns name indices and object addresses into narrowed text. A NameView copies the table header
 * once, on construction, and then goes from index to slot to entry to text; a full name joins the
 * class's name, the chain of containers and the object's own name. Where the view has readable
 * memory, addresses are tested against it before they are read; without it those tests pass. The
 * free functions taking tables build a new view for every call, so a run of lookups is better
 * served by one view.
 */
#include "game/object_names.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "game/memory.hpp"

namespace game {

std::string NameEntryText(std::uintptr_t entry) {
    char text[NameEntry::MaxUnits];
    return std::string(ReadNameText(entry, NameEntry::MaxUnits, text).text);
}

std::size_t ReadableUnits(std::uintptr_t entry, const ReadableMemory* readable) {
    if (readable == nullptr) {
        return NameEntry::MaxUnits;
    }
    // The division drops half a unit: 101 readable bytes allow 50 units.
    return readable->readableFrom(entry + NameEntry::NameText, NameEntry::MaxUnits * sizeof(char16_t)) /
           sizeof(char16_t);
}

NameView::NameView(const LocatedTables& tables) : NameView(tables, tables.readable.get()) {}

NameView::NameView(const LocatedTables& tables, const ReadableMemory* readable) : readableMemory(readable) {
    // If this fails the header stays zeroed, count() is 0 and every index reads as "UnknownName".
    if (tables.locatedNameTable != 0 && canRead(tables.locatedNameTable, sizeof(GameArray))) {
        header = Read<GameArray>(tables.locatedNameTable);
    }
}

void NameView::prefetchSlot(std::int32_t index) const {
    if (holds(index)) {
        Prefetch(slotOf(index));
    }
}

std::uintptr_t NameView::prefetchEntry(std::int32_t index) const {
    const std::uintptr_t entry = entryAt(index);
    if (entry != 0) {
        Prefetch(entry + NameEntry::NameText);
        // A text starting 16 or more bytes into a 64-byte cache line has its 48th byte in the next
        // line, which this hint fetches too.
        Prefetch(entry + NameEntry::NameText + 48);
    }
    return entry;
}

std::size_t NameView::writeEntry(std::uintptr_t entry, char* out) const {
    if (entry != 0) {
        // A name that fills the whole entry has no terminator, yet is a name; one cut short by
        // unreadable memory is not.
        const NameText read = ReadNameText(entry, ReadableUnits(entry, readableMemory), out);
        if (read.terminated || read.text.size() == NameEntry::MaxUnits) {
            return read.text.size();
        }
    }
    // Overwrites any partial text ReadNameText has already put in the buffer.
    std::copy(UnknownName.begin(), UnknownName.end(), out);
    return UnknownName.size();
}

void NameView::append(std::int32_t index, std::string& out) const {
    char text[NameEntry::MaxUnits];
    out.append(text, writeEntry(entryAt(index), text));
}

void NameView::appendContainerPath(std::uintptr_t container, std::string& out) const {
    std::array<std::int32_t, MaxContainerDepth> chain;
    std::size_t depth = 0;
    for (; container != 0 && depth < MaxContainerDepth; ++depth) {
        if (!canRead(container, ObjectReadBytes)) {
            // The break skips the loop's own increment, so depth advances here; otherwise this
            // element would not be printed.
            chain[depth++] = -1;  // shows as "UnknownName", and the chain ends there
            break;
        }
        chain[depth] = Read<std::int32_t>(container + GameObject::NameIndex);
        container = Read<std::uintptr_t>(container + GameObject::Outer);
    }
    // The chain was gathered innermost first, so it is emitted backwards: {Inner, Outer} becomes
    // "Outer.Inner.".
    while (depth > 0) {
        append(chain[--depth], out);
        out.push_back('.');
    }
}

std::string NameByIndex(const LocatedTables& tables, std::int32_t index) {
    std::string text;
    NameView(tables).append(index, text);
    return text;
}

std::string ObjectFullName(const LocatedTables& tables, std::uintptr_t object) {
    return NameView(tables).fullName(object);
}

std::string NameView::fullName(std::uintptr_t object) const {
    std::string name;
    // One test of 88 bytes, up to the end of the class pointer, covers all three fields read from
    // the object below.
    if (!canRead(object, ObjectReadBytes)) {
        name += UnknownName;
        name.push_back(' ');
        name += UnknownName;
        return name;
    }
    const auto objectClass = Read<std::uintptr_t>(object + GameObject::ObjectClass);
    // The null test is needed on its own, since canRead accepts any address when the view has no
    // readable memory.
    if (objectClass == 0 || !canRead(objectClass, ObjectReadBytes)) {
        name += UnknownName;
    } else {
        append(Read<std::int32_t>(objectClass + GameObject::NameIndex), name);
    }
    name.push_back(' ');
    appendContainerPath(Read<std::uintptr_t>(object + GameObject::Outer), name);
    append(Read<std::int32_t>(object + GameObject::NameIndex), name);
    return name;
}

}  // namespace game
