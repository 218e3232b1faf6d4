#pragma once
// A few objects and names in the game's layout, with table headers in ordinary memory: enough for
// the names, the checks and the lookup, small enough to see what each test changes.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/layout.hpp"
#include "game/memory.hpp"
#include "game/table_locator.hpp"
#include "sandbox/simgame/game_memory.hpp"
#include "tests/support/pages.hpp"

namespace testing_support {

class MiniWorld {
public:
    // Name 0 "None"; "Class Core.Class", "Package Core", "Class Core.Function", and element 0
    // "Class Core.Config_ORS".
    MiniWorld() {
        name("None");
        classClass = memory.newObject();
        core = memory.newObject();
        configOrs = add("Config_ORS", core, classClass);
        memory.appendObject(classClass);
        sandbox::GameMemory::SetObject(classClass, name("Class"), core, classClass);
        memory.appendObject(core);
        packageClass = add("Package", core, classClass);
        sandbox::GameMemory::SetObject(core, name("Core"), 0, packageClass);
        functionClass = add("Function", core, classClass);
    }

    // The index of a name, added on first use.
    std::int32_t name(std::string_view text) {
        const auto found = names_.find(std::string(text));
        if (found != names_.end()) {
            return found->second;
        }
        const std::int32_t index = memory.addName(text);
        names_.emplace(std::string(text), index);
        return index;
    }

    std::uintptr_t add(std::string_view ownName, std::uintptr_t outer, std::uintptr_t objectClass) {
        return memory.addObject(name(ownName), outer, objectClass);
    }

    // Headers over the elements as they are now; the capacities exceed the counts.
    game::LocatedTables tables() {
        objectHeader = memory.objectTable(static_cast<std::int32_t>(memory.objectElements().size() + 10));
        nameHeader = memory.nameTable(static_cast<std::int32_t>(memory.nameElements().size() + 10));
        return {reinterpret_cast<std::uintptr_t>(&objectHeader),
                reinterpret_cast<std::uintptr_t>(&nameHeader), nullptr};
    }

    // Copies the name table's elements so that the last one ends where page `page` begins, and points
    // the name header at the copy with a capacity of exactly those elements. Take tables() first.
    void moveNameSlotsBefore(const Pages& pages, std::size_t page) {
        MoveSlotsBefore(memory.nameElements(), pages, page, nameHeader);
    }
    // The same for the object table's elements.
    void moveObjectSlotsBefore(const Pages& pages, std::size_t page) {
        MoveSlotsBefore(memory.objectElements(), pages, page, objectHeader);
    }

    sandbox::GameMemory memory{1 << 16, 1 << 16};
    game::GameArray objectHeader{};
    game::GameArray nameHeader{};
    std::uintptr_t classClass = 0;
    std::uintptr_t core = 0;
    std::uintptr_t configOrs = 0;
    std::uintptr_t packageClass = 0;
    std::uintptr_t functionClass = 0;

private:
    static void MoveSlotsBefore(const std::vector<std::uintptr_t>& slots, const Pages& pages,
                                std::size_t page, game::GameArray& header) {
        const std::size_t bytes = slots.size() * sizeof(std::uintptr_t);
        const std::uintptr_t at = pages.address(page) - bytes;
        std::memcpy(reinterpret_cast<void*>(at), slots.data(), bytes);
        header.data = at;
        header.capacity = static_cast<std::int32_t>(slots.size());
    }

    std::unordered_map<std::string, std::int32_t> names_;
};

}  // namespace testing_support
