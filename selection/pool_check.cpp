#include "selection/pool_check.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/memory.hpp"
#include "game/object_names.hpp"
#include "game/readable_memory.hpp"

namespace selection {

namespace {

constexpr std::string_view PoolCycleClass = "Class TAGame.ItemPoolCycle_TA";
constexpr std::int32_t MaxPoolEntries = 64;
constexpr float MaxWeight = 1000.0F;

// The object's class, once it is known to be readable; else 0.
std::uintptr_t ReadableClass(const game::NameView& names, std::uintptr_t object) {
    const auto objectClass = game::Read<std::uintptr_t>(object + game::GameObject::ObjectClass);
    return objectClass != 0 && names.canRead(objectClass, game::ObjectReadBytes) ? objectClass : 0;
}

// Whether the full name of the object's class begins with "Class ": the name of the class's own class
// is "Class" or begins with "Class "; the rest of the full name is not composed.
bool ClassIsAClass(const game::NameView& names, const KnownClasses& known, std::uintptr_t object) {
    const std::uintptr_t objectClass = ReadableClass(names, object);
    const std::uintptr_t classClass = objectClass == 0 ? 0 : ReadableClass(names, objectClass);
    if (classClass == 0) {
        return false;  // the full name's class part reads "UnknownName"
    }
    if (classClass == known.classOfClasses) {
        return true;
    }
    std::string name;
    names.append(game::Read<std::int32_t>(classClass + game::GameObject::NameIndex), name);
    return name == "Class" || name.starts_with("Class ");
}

// The names as the checks read them. The memory is asked of the system at the grant, page by page, as
// the checks read; but for the name table's header, which lies in the game's image that the load read,
// mapped for as long as the game runs.
struct LiveNames {
    LiveNames(const game::LocatedTables& tables, const game::MappingView& mappings)
        : readable(game::ReadableMemory::Live(mappings, HeaderOf(tables.locatedNameTable))),
          names(tables, &readable) {}
    LiveNames(const LiveNames&) = delete;
    LiveNames& operator=(const LiveNames&) = delete;

    static std::vector<game::AddressRange> HeaderOf(std::uintptr_t table) {
        if (table == 0) {
            return {};
        }
        return {{table, table + sizeof(game::GameArray)}};
    }

    game::ReadableMemory readable;
    game::NameView names;  // reads through `readable`
};

bool CallerKnown(const game::NameView& names, const KnownClasses& known, std::uintptr_t caller) {
    if (!names.canRead(caller, game::ItemPoolCycle::Pool + sizeof(game::GameArray))) {
        return false;
    }
    const auto callerClass = game::Read<std::uintptr_t>(caller + game::GameObject::ObjectClass);
    if (callerClass != 0 && callerClass == known.poolCycleClass) {
        return true;
    }
    const std::uintptr_t objectClass = ReadableClass(names, caller);
    return objectClass != 0 && names.fullName(objectClass) == PoolCycleClass;
}

bool EntriesKnown(const game::NameView& names, const KnownClasses& known, const game::GameArray& pool) {
    if (pool.count < 0 || pool.count > MaxPoolEntries) {
        return false;
    }
    const auto count = static_cast<std::size_t>(pool.count);
    if (count == 0) {
        return true;
    }
    if (!names.canRead(pool.data, count * sizeof(game::PoolEntry))) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto entry = game::Read<game::PoolEntry>(pool.data + i * sizeof(game::PoolEntry));
        if (!std::isfinite(entry.weight) || entry.weight < 0.0F || entry.weight > MaxWeight) {
            return false;
        }
        if (entry.pickupComponent != 0 && (!names.canRead(entry.pickupComponent, game::ObjectReadBytes) ||
                                           !ClassIsAClass(names, known, entry.pickupComponent))) {
            return false;
        }
    }
    return true;
}

}  // namespace

void PoolCheck::reset() {
    checkedCaller = 0;
    callerKnown = false;
    poolChecked = false;
    checkedPool = {};
    poolKnown = false;
    refusalLogged = false;
    poolRefused.store(false);
    knownClasses = {};
}

void notePoolCycleClass(PoolCheck& check, const game::LocatedTables& tables, std::uintptr_t refillFunction) {
    check.knownClasses = {};
    const game::NameView names(tables);
    if (refillFunction == 0 || !names.canRead(refillFunction, game::ObjectReadBytes)) {
        return;
    }
    const auto container = game::Read<std::uintptr_t>(refillFunction + game::GameObject::Outer);
    if (container == 0 || !names.canRead(container, game::ObjectReadBytes) ||
        names.fullName(container) != PoolCycleClass) {
        return;
    }
    // Its full name begins with "Class ": its class is readable and the class of classes.
    check.knownClasses = {container, ReadableClass(names, container)};
}

// A build whose layout differs gets the game's own grants instead of writes into memory the plugin has
// not recognised. The reads stay on memory that is readable; the caller's verdict is kept for the
// caller's address, the entries' for as long as the pool's data and count stay the same.
std::optional<game::GameArray> recognisedPool(PoolCheck& check, const game::LocatedTables& tables,
                                              const game::MappingView& mappings, std::uintptr_t caller) {
    std::optional<LiveNames> live;  // made only for a grant that checks something
    const auto names = [&]() -> const game::NameView& {
        if (!live) {
            live.emplace(tables, mappings);
        }
        return live->names;
    };
    const auto refused = [&] {
        check.poolRefused.store(true);
        return std::optional<game::GameArray>();
    };
    if (check.checkedCaller != caller) {
        check.callerKnown = CallerKnown(names(), check.knownClasses, caller);
        check.checkedCaller = caller;
        check.poolChecked = false;
    }
    if (!check.callerKnown) {
        return refused();
    }
    const auto pool = game::Read<game::GameArray>(caller + game::ItemPoolCycle::Pool);
    if (!check.poolChecked || pool.data != check.checkedPool.data || pool.count != check.checkedPool.count) {
        check.poolKnown = EntriesKnown(names(), check.knownClasses, pool);
        check.checkedPool = pool;
        check.poolChecked = true;
    }
    return check.poolKnown ? std::optional(pool) : refused();
}

}  // namespace selection
