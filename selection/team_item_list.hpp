#pragma once
// The items enabled for each team, kept in step with the 22 item variables by their value-changed
// callbacks, and the callback itself.

#include <mutex>
#include <string>
#include <vector>

#include "host/cvar.hpp"
#include "selection/item_catalogue.hpp"

namespace selection {

// The enabled items of one team in the order they were first enabled, each at most once.
using TeamItemList = std::vector<ItemIndex>;

// Both teams' lists. Value-changed callbacks may run on the host's render thread while item grants run
// on the game thread, so one lock guards both lists; it is held only to change or copy one.
class TeamItemLists {
public:
    // Enabled: append the item unless the side's list holds it already. Disabled: remove it.
    void update(TeamSide side, ItemIndex item, bool enabled);
    // The side's list as it stands, front to back.
    TeamItemList copy(TeamSide side) const;

private:
    TeamItemList& listOf(TeamSide side);

    mutable std::mutex mutex;
    TeamItemList blueItemList;    // BlueItemList
    TeamItemList orangeItemList;  // OrangeItemList
};

// onItemVariableChanged: sets the item in its team's list as the variable's current value says.
// A throw from the host's read leaves the list as it was.
struct ItemVariableCallback {
    ItemIndex item;
    TeamSide side;
    TeamItemLists* lists;

    void operator()(std::string oldValue, CVarWrapper variable) const;
};

}  // namespace selection
