#include "selection/pool_check.hpp"

#include <cmath>
#include <optional>
#include <string_view>

#include "game/memory.hpp"
#include "game/object_names.hpp"
#include "game/readable_memory.hpp"

namespace selection {

namespace {

constexpr std::string_view PoolCycleClass = "Class TAGame.ItemPoolCycle_TA";
// Every pickup component's class is a class.
constexpr std::string_view ClassPrefix = "Class ";
constexpr std::int32_t MaxPoolEntries = 64;
constexpr float MaxWeight = 1000.0F;

// The class's full name ends the check; the class itself must be readable first.
bool ClassNamed(const game::NameView& names, std::uintptr_t object, std::string_view prefix, bool whole) {
    const auto objectClass = game::Read<std::uintptr_t>(object + game::GameObject::ObjectClass);
    if (objectClass == 0 || !names.canRead(objectClass, game::ObjectReadBytes)) {
        return false;
    }
    const std::string name = names.fullName(objectClass);
    return whole ? name == prefix : name.starts_with(prefix);
}

bool CallerKnown(const game::LocatedTables& tables, const game::ReadableMemory& readable,
                 std::uintptr_t caller) {
    const game::NameView names(tables, &readable);
    return names.canRead(caller, game::ItemPoolCycle::Pool + sizeof(game::GameArray)) &&
           ClassNamed(names, caller, PoolCycleClass, true);
}

bool EntriesKnown(const game::LocatedTables& tables, const game::ReadableMemory& readable,
                  const game::GameArray& pool) {
    if (pool.count < 0 || pool.count > MaxPoolEntries) {
        return false;
    }
    const auto count = static_cast<std::size_t>(pool.count);
    if (count == 0) {
        return true;
    }
    const game::NameView names(tables, &readable);
    if (!names.canRead(pool.data, count * sizeof(game::PoolEntry))) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto entry = game::Read<game::PoolEntry>(pool.data + i * sizeof(game::PoolEntry));
        if (!std::isfinite(entry.weight) || entry.weight < 0.0F || entry.weight > MaxWeight) {
            return false;
        }
        if (entry.pickupComponent != 0 && (!names.canRead(entry.pickupComponent, game::ObjectReadBytes) ||
                                           !ClassNamed(names, entry.pickupComponent, ClassPrefix, false))) {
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
}

std::optional<game::GameArray> recognisedPool(PoolCheck& check, const game::LocatedTables& tables,
                                              std::uintptr_t caller) {
    // Asked of the system at this grant, page by page, as the checks read.
    const auto readable = game::ReadableMemory::Live();
    const auto refused = [&] {
        check.poolRefused.store(true);
        return std::optional<game::GameArray>();
    };
    if (check.checkedCaller != caller) {
        check.callerKnown = CallerKnown(tables, readable, caller);
        check.checkedCaller = caller;
        check.poolChecked = false;
    }
    if (!check.callerKnown) {
        return refused();
    }
    const auto pool = game::Read<game::GameArray>(caller + game::ItemPoolCycle::Pool);
    if (!check.poolChecked || pool.data != check.checkedPool.data || pool.count != check.checkedPool.count) {
        check.poolKnown = EntriesKnown(tables, readable, pool);
        check.checkedPool = pool;
        check.poolChecked = true;
    }
    return check.poolKnown ? std::optional(pool) : refused();
}

}  // namespace selection
