#include "game/script_functions.hpp"

#include <algorithm>
#include <optional>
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

    // "Outer.Inner." for a container, composed once for all the objects it holds.
    const std::string& containerPath(std::uintptr_t container) {
        auto [slot, added] = paths_.try_emplace(container);
        if (added) {
            names_.appendContainerPath(container, slot->second);
        }
        return slot->second;
    }

    const NameView& names() const { return names_; }

private:
    enum : std::uint8_t { Unknown, Qualifies, Rejected };

    NameView names_;
    std::vector<std::uint8_t> classNameKnown_;
    std::unordered_map<std::int32_t, std::string> classNames_;
    std::unordered_map<std::uintptr_t, std::string> paths_;
};

void Fill(ScriptFunctionMap& map, const LocatedTables& tables) {
    const auto objects = Read<GameArray>(tables.LocatedObjectTable);
    if (objects.data == 0) {
        return;
    }
    MapBuilder builder(tables);
    std::string key;
    for (std::int32_t i = 0; i < objects.count; ++i) {
        const auto object =
            Read<std::uintptr_t>(objects.data + static_cast<std::uintptr_t>(i) * TableElementSize);
        if (object == 0) {
            continue;
        }
        const auto objectClass = Read<std::uintptr_t>(object + GameObject::ObjectClass);
        if (objectClass == 0) {
            continue;  // "UnknownName"
        }
        const std::string* className =
            builder.functionClassName(Read<std::int32_t>(objectClass + GameObject::NameIndex));
        if (className == nullptr) {
            continue;
        }
        key.assign(*className);
        key.push_back(' ');
        key += builder.containerPath(Read<std::uintptr_t>(object + GameObject::Outer));
        builder.names().append(Read<std::int32_t>(object + GameObject::NameIndex), key);
        map.functions.insert_or_assign(key, object);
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
