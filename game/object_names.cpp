#include "game/object_names.hpp"

#include <array>

#include "game/memory.hpp"

namespace game {

namespace {

// False, with nothing appended, when the text runs into memory that cannot be read before it ends.
bool AppendEntryText(std::uintptr_t entry, std::string& out, std::size_t readableUnits) {
    // Only up to the terminator: the rest of the 2072-byte entry may not even be mapped.
    const std::uintptr_t text = entry + NameEntry::NameText;
    char narrow[NameEntry::MaxUnits];
    std::size_t length = 0;
    for (; length < NameEntry::MaxUnits; ++length) {
        if (length == readableUnits) {
            return false;
        }
        const auto unit = Read<char16_t>(text + length * sizeof(char16_t));
        if (unit == 0) {
            break;
        }
        narrow[length] = NarrowUnit(unit);
    }
    out.append(narrow, length);
    return true;
}

}  // namespace

std::string NameEntryText(std::uintptr_t entry) {
    std::string text;
    AppendEntryText(entry, text, NameEntry::MaxUnits);
    return text;
}

std::size_t ReadableUnits(std::uintptr_t entry, const ReadableMemory* readable) {
    if (readable == nullptr) {
        return NameEntry::MaxUnits;
    }
    return readable->readableFrom(entry + NameEntry::NameText, NameEntry::MaxUnits * sizeof(char16_t)) /
           sizeof(char16_t);
}

NameView::NameView(const LocatedTables& tables) : NameView(tables, tables.readable.get()) {}

NameView::NameView(const LocatedTables& tables, const ReadableMemory* readable) : readableMemory(readable) {
    if (tables.locatedNameTable != 0 && canRead(tables.locatedNameTable, sizeof(GameArray))) {
        header = Read<GameArray>(tables.locatedNameTable);
    }
}

void NameView::prefetchSlot(std::int32_t index) const {
    if (holds(index)) {
        Prefetch(slotOf(index));
    }
}

void NameView::prefetchEntry(std::int32_t index) const {
    if (const std::uintptr_t entry = entryAt(index); entry != 0) {
        Prefetch(entry + NameEntry::NameText);
        Prefetch(entry + NameEntry::NameText + 48);
    }
}

void NameView::append(std::int32_t index, std::string& out) const {
    const std::uintptr_t entry = entryAt(index);
    if (entry == 0 || !AppendEntryText(entry, out, ReadableUnits(entry, readableMemory))) {
        out += UnknownName;
    }
}

void NameView::appendContainerPath(std::uintptr_t container, std::string& out) const {
    std::array<std::int32_t, MaxContainerDepth> chain;
    std::size_t depth = 0;
    for (; container != 0 && depth < MaxContainerDepth; ++depth) {
        if (!canRead(container, ObjectReadBytes)) {
            chain[depth++] = -1;  // shows as "UnknownName", and the chain ends there
            break;
        }
        chain[depth] = Read<std::int32_t>(container + GameObject::NameIndex);
        container = Read<std::uintptr_t>(container + GameObject::Outer);
    }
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
    if (!canRead(object, ObjectReadBytes)) {
        name += UnknownName;
        name.push_back(' ');
        name += UnknownName;
        return name;
    }
    const auto objectClass = Read<std::uintptr_t>(object + GameObject::ObjectClass);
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
