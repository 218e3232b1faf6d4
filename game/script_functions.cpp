#include "game/script_functions.hpp"

#include <algorithm>
#include <vector>

#include "game/layout.hpp"
#include "game/memory.hpp"
#include "game/object_names.hpp"

namespace game {

namespace {

constexpr std::string_view FunctionPrefix = "Function";

// A full name begins with "Function" exactly when its class name does (a space follows the class
// name), so only the few class names need testing, and only those objects' names are composed.
class MapBuilder {
public:
    explicit MapBuilder(const LocatedTables& tables) : names_(tables) {
        classNameKnown_.assign(static_cast<std::size_t>(std::max(names_.count(), 0)), Unknown);
    }

    // The class name when it begins with "Function", else null.
    const std::string* functionClassName(std::int32_t classNameIndex) {
        if (classNameIndex < 0 || classNameIndex >= static_cast<std::int32_t>(classNameKnown_.size())) {
            return nullptr;  // "UnknownName"
        }
        auto& known = classNameKnown_[static_cast<std::size_t>(classNameIndex)];
        if (known == Unknown) {
            std::string name;
            names_.append(classNameIndex, name);
            const bool qualifies = name.starts_with(FunctionPrefix);
            known = qualifies ? Qualifies : Rejected;
            if (qualifies) {
                classNames_.emplace(classNameIndex, std::move(name));
            }
        }
        return known == Qualifies ? &classNames_.at(classNameIndex) : nullptr;
    }

    // "Outer.Inner." for a container, composed once for all the objects it holds. Members of one
    // container mostly follow each other in the table.
    const std::string& containerPath(std::uintptr_t container) {
        if (container != lastContainer_ || lastPath_ == nullptr) {
            auto [slot, added] = paths_.try_emplace(container);
            if (added) {
                names_.appendContainerPath(container, slot->second);
            }
            lastContainer_ = container;
            lastPath_ = &slot->second;
        }
        return *lastPath_;
    }

    const NameView& names() const { return names_; }

private:
    enum : std::uint8_t { Unknown, Qualifies, Rejected };

    NameView names_;
    std::vector<std::uint8_t> classNameKnown_;
    std::unordered_map<std::int32_t, std::string> classNames_;
    std::unordered_map<std::uintptr_t, std::string> paths_;
    std::uintptr_t lastContainer_ = 0;
    const std::string* lastPath_ = nullptr;
};

struct Candidate {
    std::uintptr_t object;
    std::uintptr_t outer;
    std::int32_t nameIndex;
    const std::string* className;
};

// How far ahead the two passes ask for memory: far enough to hide a miss, near enough to stay cached.
constexpr std::size_t Ahead = 16;

void Fill(ScriptFunctionMap& map, const LocatedTables& tables) {
    const auto objects = Read<GameArray>(tables.LocatedObjectTable);
    if (objects.data == 0) {
        return;
    }
    const auto count = static_cast<std::size_t>(std::max(objects.count, 0));
    const auto slot = [&](std::size_t i) { return objects.data + i * TableElementSize; };
    MapBuilder builder(tables);

    // Pass 1: which objects are functions, from their class alone.
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + Ahead < count) {
            if (const auto ahead = Read<std::uintptr_t>(slot(i + Ahead)); ahead != 0) {
                Prefetch(ahead + GameObject::Outer);
            }
        }
        const auto object = Read<std::uintptr_t>(slot(i));
        if (object == 0) {
            continue;
        }
        const auto objectClass = Read<std::uintptr_t>(object + GameObject::ObjectClass);
        if (objectClass == 0) {
            continue;  // "UnknownName"
        }
        if (const std::string* className =
                builder.functionClassName(Read<std::int32_t>(objectClass + GameObject::NameIndex))) {
            candidates.push_back({object, Read<std::uintptr_t>(object + GameObject::Outer),
                                  Read<std::int32_t>(object + GameObject::NameIndex), className});
        }
    }

    // Pass 2: their full names, the names fetched ahead (the slot first, then the entry it points to).
    map.functions.reserve(candidates.size());
    const NameView& names = builder.names();
    std::string key;
    for (std::size_t j = 0; j < candidates.size(); ++j) {
        if (j + 2 * Ahead < candidates.size()) {
            names.prefetchSlot(candidates[j + 2 * Ahead].nameIndex);
        }
        if (j + Ahead < candidates.size()) {
            names.prefetchEntry(candidates[j + Ahead].nameIndex);
        }
        const Candidate& candidate = candidates[j];
        key.assign(*candidate.className);
        key.push_back(' ');
        key += builder.containerPath(candidate.outer);
        names.append(candidate.nameIndex, key);
        map.functions.insert_or_assign(std::pmr::string(key, &map.storage), candidate.object);
    }
}

}  // namespace

ScriptFunctionMap& ModuleScriptFunctions() {
    static ScriptFunctionMap map;
    return map;
}

std::uintptr_t FindScriptFunction(ScriptFunctionMap& map, const LocatedTables& tables,
                                  std::string_view fullName) {
    if (!map.ScriptFunctionMapBuilt) {
        if (tables.LocatedObjectTable == 0) {
            return 0;  // nothing to build from yet
        }
        Fill(map, tables);
        map.ScriptFunctionMapBuilt = true;
    }
    const auto found = map.functions.find(fullName);
    return found == map.functions.end() ? 0 : found->second;
}

}  // namespace game
