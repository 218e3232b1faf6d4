// The random choice of one enabled item of a team.

#include "selection/random_item_choice.hpp"

namespace selection {

std::shared_ptr<std::mt19937> createRandomGenerator() {
    return std::make_shared<std::mt19937>(systemSeed());
}

std::string pickRandomItem(const TeamItemLists& lists, std::mt19937& generator,
                           const ItemCatalogue& catalogue, std::int32_t team) {
    // The choice works on its own copy, so a callback on another thread never waits for it.
    const TeamItemList items = lists.copy(sideOfTeam(team));
    return chooseItem(items, generator, catalogue);
}

}  // namespace selection
