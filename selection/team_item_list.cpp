#include "selection/team_item_list.hpp"

#include <algorithm>

namespace selection {

// Each item at most once: a callback also runs for a value that has not changed (when attached, on a
// reload), and a second copy would double the item's chance.
void TeamItemLists::update(TeamSide side, ItemIndex item, bool enabled) {
    std::lock_guard lock(mutex);
    TeamItemList& list = listOf(side);
    const auto found = std::find(list.begin(), list.end(), item);
    if (enabled && found == list.end()) {
        list.push_back(item);
    } else if (!enabled && found != list.end()) {
        list.erase(found);
    }
}

TeamItemList TeamItemLists::copy(TeamSide side) const {
    std::lock_guard lock(mutex);
    return side == TeamSide::Blue ? blueItemList : orangeItemList;
}

TeamItemList& TeamItemLists::listOf(TeamSide side) {
    return side == TeamSide::Blue ? blueItemList : orangeItemList;
}

// The host passes the old value text, which does not matter: the variable's current value decides.
// Called with the variable right after attaching, it brings the list in line with a value the variable
// already holds. `variable` is the callback's own copy of the host's handle, released on return. A throw from
// the read, the lock or the append leaves the list as it was; the registration guards the host from it.
void ItemVariableCallback::operator()(std::string, CVarWrapper variable) const {
    lists->update(side, item, variable.getBoolValue());
}

}  // namespace selection
