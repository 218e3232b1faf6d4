#include "game/object_names.hpp"

#include <array>

#include "game/memory.hpp"

namespace game {

namespace {

void AppendEntryText(std::uintptr_t entry, std::string& out) {
    // Only up to the terminator: the rest of the 2072-byte entry may not even be mapped.
    const std::uintptr_t text = entry + NameEntry::NameText;
    char narrow[NameEntry::MaxUnits];
    std::size_t length = 0;
    for (; length < NameEntry::MaxUnits; ++length) {
        const auto unit = Read<char16_t>(text + length * sizeof(char16_t));
        if (unit == 0) {
            break;
        }
        narrow[length] = NarrowUnit(unit);
    }
    out.append(narrow, length);
}

}  // namespace

std::string NameEntryText(std::uintptr_t entry) {
    std::string text;
    AppendEntryText(entry, text);
    return text;
}

NameView::NameView(const LocatedTables& tables) {
    if (tables.locatedNameTable != 0) {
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
    }
}

void NameView::append(std::int32_t index, std::string& out) const {
    const std::uintptr_t entry = entryAt(index);
    if (entry == 0) {
        out += UnknownName;
    } else {
        AppendEntryText(entry, out);
    }
}

void NameView::appendContainerPath(std::uintptr_t container, std::string& out) const {
    std::array<std::int32_t, MaxContainerDepth> chain;
    std::size_t depth = 0;
    for (; container != 0 && depth < MaxContainerDepth; ++depth) {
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
    const NameView names(tables);
    std::string name;
    const auto objectClass = Read<std::uintptr_t>(object + GameObject::ObjectClass);
    if (objectClass == 0) {
        name += UnknownName;
    } else {
        names.append(Read<std::int32_t>(objectClass + GameObject::NameIndex), name);
    }
    name.push_back(' ');
    names.appendContainerPath(Read<std::uintptr_t>(object + GameObject::Outer), name);
    names.append(Read<std::int32_t>(object + GameObject::NameIndex), name);
    return name;
}

}  // namespace game
