#pragma once
// What the item grant relies on in the game's memory, checked before it draws or writes anything: the
// caller is an item-pool-cycle object, and its pool has the layout this plugin knows.

#include <atomic>
#include <cstdint>
#include <optional>

#include "game/image.hpp"
#include "game/layout.hpp"
#include "game/table_locator.hpp"

namespace selection {

// Two classes the load notes, so that a grant tells them by address rather than by reading their
// names: classes stay, under their names, for as long as the game runs. 0 where the load noted none.
struct KnownClasses {
    // "Class TAGame.ItemPoolCycle_TA": the refill function's container.
    std::uintptr_t poolCycleClass = 0;
    // Its class, whose name is "Class".
    std::uintptr_t classOfClasses = 0;
};

// The verdicts kept from one grant to the next, until the next load.
struct PoolCheck {
    KnownClasses knownClasses;
    // The caller last checked, and whether its class is "Class TAGame.ItemPoolCycle_TA".
    std::uintptr_t checkedCaller = 0;
    bool callerKnown = false;
    // The pool last checked (its data and count), and whether its entries passed.
    bool poolChecked = false;
    game::GameArray checkedPool{};
    bool poolKnown = false;
    // Whether this load's one console line about a refused pool has been written.
    bool refusalLogged = false;
    // Whether a grant since the load refused its pool; the settings page reads it from its own thread.
    std::atomic<bool> poolRefused{false};

    // At each load: every verdict forgotten.
    void reset();
};

// At a load with verified tables: notes the refill function's container and its class when the
// container's full name is "Class TAGame.ItemPoolCycle_TA", read as the table walks read.
void notePoolCycleClass(PoolCheck& check, const game::LocatedTables& tables, std::uintptr_t refillFunction);

// The caller's pool, as read now, when the caller and the pool pass the checks.
// Nullopt, with poolRefused set, when either fails.
std::optional<game::GameArray> recognisedPool(PoolCheck& check, const game::LocatedTables& tables,
                                              const game::MappingView& mappings, std::uintptr_t caller);

}  // namespace selection
