// Names and lookup over a small world made from the fuzzer's bytes (fuzz/world_input.hpp), against a
// model of the same world: NameEntryText, NameByIndex, ObjectFullName, VerifyTables and
// FindScriptFunction must answer as the model does, later lookups from the world as it was at the
// first one, without reading it. Each entry, object, slot array and header is an
// allocation of its own and no larger than the game lays it out, so the sanitizer reports any read
// past what the plugin may read: an entry past its terminator, a table past its slots.

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/world_input.hpp"
#include "game/layout.hpp"
#include "game/memory.hpp"
#include "game/object_names.hpp"
#include "game/script_functions.hpp"
#include "game/table_locator.hpp"

namespace {

using fuzzing::TablePlan;
using fuzzing::WorldPlan;
using game::TableStatus;

constexpr std::string_view RefillPool = "Function TAGame.ItemPoolCycle_TA.RefillPool";
// An object as far as the plugin reads it: up to its class.
constexpr std::size_t ObjectBytes = game::GameObject::ObjectClass + sizeof(std::uint64_t);

// --- the world in memory ----------------------------------------------------------------------------

class LaidOutWorld {
public:
    explicit LaidOutWorld(const WorldPlan& plan) {
        for (const fuzzing::NamePlan& name : plan.names) {
            const std::size_t units = name.units.size() + (name.terminated ? 1 : 0);
            auto& bytes = entries_.emplace_back(game::NameEntry::NameText + units * sizeof(char16_t));
            std::memcpy(bytes.data() + game::NameEntry::NameText, name.units.data(),
                        name.units.size() * sizeof(char16_t));
        }
        for (std::size_t i = 0; i < plan.objects.size(); ++i) {
            objects_.emplace_back(ObjectBytes);
        }
        for (std::size_t i = 0; i < plan.objects.size(); ++i) {
            const fuzzing::ObjectPlan& planned = plan.objects[i];
            const std::uintptr_t at = object(static_cast<int>(i));
            game::Write<std::uint64_t>(at + game::GameObject::Outer, object(planned.outer));
            game::Write(at + game::GameObject::NameIndex, planned.nameIndex);
            game::Write<std::uint64_t>(at + game::GameObject::ObjectClass, object(planned.objectClass));
        }
        tables.locatedNameTable = table(plan.nameTable, [this](int i) { return entry(i); });
        tables.locatedObjectTable = table(plan.objectTable, [this](int i) { return object(i); });
    }

    std::uintptr_t entry(int index) const { return index < 0 ? 0 : AddressOf(entries_[Slot(index)].data()); }
    std::uintptr_t object(int index) const { return index < 0 ? 0 : AddressOf(objects_[Slot(index)].data()); }

    game::LocatedTables tables;

private:
    template <typename T>
    static std::uintptr_t AddressOf(const T* at) {
        return reinterpret_cast<std::uintptr_t>(at);
    }
    static std::size_t Slot(int index) { return static_cast<std::size_t>(index); }

    template <typename AddressOfTarget>
    std::uintptr_t table(const TablePlan& plan, AddressOfTarget addressOf) {
        if (!plan.located) {
            return 0;
        }
        // new[] of no slots still gives an address, one the sanitizer lets nobody read.
        auto& slots = slots_.emplace_back(new std::uint64_t[plan.slots.size()]);
        for (std::size_t i = 0; i < plan.slots.size(); ++i) {
            slots[i] = addressOf(plan.slots[i]);
        }
        const auto data = plan.dataNull ? 0 : AddressOf(slots.get());
        auto& header = headers_.emplace_back(
            std::make_unique<game::GameArray>(game::GameArray{data, plan.count, plan.capacity}));
        return AddressOf(header.get());
    }

    std::vector<std::vector<std::byte>> entries_;
    std::vector<std::vector<std::byte>> objects_;
    std::vector<std::unique_ptr<std::uint64_t[]>> slots_;
    std::vector<std::unique_ptr<game::GameArray>> headers_;
};

// --- the model: what the plugin should answer, from the plan alone -----------------------------------

class Model {
public:
    explicit Model(const WorldPlan& plan) : plan_(plan) {
        for (std::size_t object = 0; object < plan.objects.size(); ++object) {
            fullNames_.push_back(composeFullName(static_cast<int>(object)));
        }
    }

    std::string entryText(int entry) const {
        std::string text;
        for (const char16_t unit : plan_.names[static_cast<std::size_t>(entry)].units) {
            if (unit == 0) {
                break;
            }
            text.push_back(static_cast<char>(unit & 0xFF));
        }
        return text;
    }

    std::string name(std::int32_t index) const {
        const TablePlan& table = plan_.nameTable;
        const std::size_t readable = table.located && !table.dataNull ? table.slots.size() : 0;
        if (index < 0 || static_cast<std::size_t>(index) >= readable) {
            return std::string(game::UnknownName);
        }
        const int entry = table.slots[static_cast<std::size_t>(index)];
        return entry < 0 ? std::string(game::UnknownName) : entryText(entry);
    }

    const std::string& fullName(int object) const { return fullNames_[static_cast<std::size_t>(object)]; }

    TableStatus verify() const {
        const TablePlan& objects = plan_.objectTable;
        const TablePlan& names = plan_.nameTable;
        if (!objects.located || !names.located) {
            return TableStatus::NotFound;
        }
        const auto fits = [](const TablePlan& table) {
            return table.count > 0 && table.count < table.capacity && !table.dataNull;
        };
        if (!fits(objects) || objects.slots[0] < 0 || fullName(objects.slots[0]) != "Class Core.Config_ORS") {
            return TableStatus::Mismatch;
        }
        if (!fits(names) || names.slots[0] < 0 || entryText(names.slots[0]) != "None") {
            return TableStatus::Mismatch;
        }
        return TableStatus::Verified;
    }

    // The objects in the object table whose full name begins with "Function", in table order.
    std::vector<int> functions() const {
        std::vector<int> found;
        const TablePlan& table = plan_.objectTable;
        if (table.dataNull) {
            return found;
        }
        for (const int object : table.slots) {
            if (object >= 0 && fullName(object).starts_with("Function")) {
                found.push_back(object);
            }
        }
        return found;
    }

private:
    const fuzzing::ObjectPlan& at(int object) const {
        return plan_.objects[static_cast<std::size_t>(object)];
    }

    std::string composeFullName(int object) const {
        const fuzzing::ObjectPlan& self = at(object);
        std::string text =
            self.objectClass < 0 ? std::string(game::UnknownName) : name(at(self.objectClass).nameIndex);
        text.push_back(' ');
        std::vector<std::int32_t> containers;
        for (int outer = self.outer; outer >= 0 && containers.size() < game::MaxContainerDepth;
             outer = at(outer).outer) {
            containers.push_back(at(outer).nameIndex);
        }
        for (auto container = containers.rbegin(); container != containers.rend(); ++container) {
            text += name(*container);
            text.push_back('.');
        }
        return text + name(self.nameIndex);
    }

    const WorldPlan& plan_;
    std::vector<std::string> fullNames_;
};

// --- the checks -------------------------------------------------------------------------------------

[[noreturn]] void Differs(const char* what, const std::string& got, const std::string& expected) {
    std::fprintf(stderr, "%s: the plugin gives \"%s\" (%zu bytes), the model \"%s\" (%zu bytes)\n", what,
                 got.c_str(), got.size(), expected.c_str(), expected.size());
    std::abort();
}

void Same(const char* what, const std::string& got, const std::string& expected) {
    if (got != expected) {
        Differs(what, got, expected);
    }
}

void Same(const char* what, std::uintptr_t got, std::uintptr_t expected) {
    if (got != expected) {
        Differs(what, std::to_string(got), std::to_string(expected));
    }
}

void CheckNames(const WorldPlan& plan, const LaidOutWorld& world, const Model& model) {
    for (std::size_t entry = 0; entry < plan.names.size(); ++entry) {
        const int index = static_cast<int>(entry);
        Same("NameEntryText", game::NameEntryText(world.entry(index)), model.entryText(index));
    }
    std::vector<std::int32_t> indices = {-1, INT_MIN, INT_MAX, plan.nameTable.count, plan.nameTable.capacity};
    for (std::int32_t index = 0; index <= static_cast<std::int32_t>(plan.nameTable.slots.size()) + 1;
         ++index) {
        indices.push_back(index);
    }
    for (const fuzzing::ObjectPlan& object : plan.objects) {
        indices.push_back(object.nameIndex);
    }
    for (const std::int32_t index : indices) {
        Same("NameByIndex", game::NameByIndex(world.tables, index), model.name(index));
    }
    for (std::size_t object = 0; object < plan.objects.size(); ++object) {
        const int index = static_cast<int>(object);
        Same("ObjectFullName", game::ObjectFullName(world.tables, world.object(index)),
             model.fullName(index));
    }
}

// The first lookup takes the map; the world is then freed, so that the sanitizer reports any later
// lookup that reads game memory, and every later lookup must still answer as the map of the world at
// the first lookup would.
void CheckLookups(const WorldPlan& plan, std::unique_ptr<LaidOutWorld> world, const Model& model) {
    game::ScriptFunctionMap map;
    const game::LocatedTables tables = world->tables;
    const auto find = [&](std::string_view fullName) {
        return game::FindScriptFunction(map, tables, fullName);
    };
    if (!plan.objectTable.located) {
        Same("FindScriptFunction without an object table", find(RefillPool), 0);
        if (map.ScriptFunctionMapBuilt()) {
            Differs("the map without an object table", "built", "not built");
        }
        return;
    }
    // A map of full names filled in table order: where names repeat, the later object stays.
    std::map<std::string, std::uintptr_t> byName;
    std::vector<std::uintptr_t> candidates;
    for (const int object : model.functions()) {
        byName[model.fullName(object)] = world->object(object);
        candidates.push_back(world->object(object));
    }
    const auto expected = [&](const std::string& fullName) {
        const auto found = byName.find(fullName);
        return found == byName.end() ? 0 : found->second;
    };
    Same("FindScriptFunction", find(RefillPool), expected(std::string(RefillPool)));
    // The snapshot: the candidates themselves, in table order.
    const std::vector<std::uintptr_t> taken =
        map.snapshot ? map.snapshot->functions : std::vector<std::uintptr_t>{};
    if (taken != candidates) {
        Differs("the snapshot of functions", std::to_string(taken.size()) + " objects",
                std::to_string(candidates.size()) + " objects");
    }
    world.reset();
    for (std::size_t object = 0; object < plan.objects.size(); ++object) {
        const std::string& fullName = model.fullName(static_cast<int>(object));
        Same("FindScriptFunction", find(fullName), expected(fullName));
        // Names that differ from a full name in its last byte, or by one byte more or less.
        if (!fullName.empty()) {
            std::string other = fullName;
            other.back() = static_cast<char>(other.back() ^ 1);
            Same("FindScriptFunction", find(other), expected(other));
            Same("FindScriptFunction", find(fullName.substr(0, fullName.size() - 1)),
                 expected(fullName.substr(0, fullName.size() - 1)));
        }
        Same("FindScriptFunction", find(fullName + "."), expected(fullName + "."));
    }
    for (const auto& [fullName, object] : byName) {
        Same("FindScriptFunction", find(fullName), object);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const WorldPlan plan = fuzzing::Decode({data, size});
    auto world = std::make_unique<LaidOutWorld>(plan);
    const Model model(plan);
    CheckNames(plan, *world, model);
    Same("VerifyTables", static_cast<std::uintptr_t>(game::VerifyTables(world->tables)),
         static_cast<std::uintptr_t>(model.verify()));
    CheckLookups(plan, std::move(world), model);
    return 0;
}
