// The random choice of one enabled item of a team.

#include "selection/random_item_choice.hpp"

std::shared_ptr<std::mt19937> CreateRandomGenerator() {
    return std::make_shared<std::mt19937>(SystemSeed());
}

std::string PickRandomItem(const TeamItemLists& lists, std::mt19937& generator,
                           const ItemCatalogue& catalogue, std::int32_t team) {
    // The choice works on its own copy, so a callback on another thread never waits for it.
    const TeamItemList items = lists.copy(SideOfTeam(team));
    return ChooseItem(items, generator, catalogue);
}
