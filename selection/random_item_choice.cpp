// The random choice of one enabled item of a team.

#include "selection/random_item_choice.hpp"

#include "plugin/brawlmix1.hpp"

std::shared_ptr<std::mt19937> CreateRandomGenerator() {
    std::random_device source;
    return std::make_shared<std::mt19937>(source());
}

std::string Brawlmix1::pickRandomItem(std::int32_t team) {
    // The choice works on its own copy, so a callback on another thread never waits for it.
    const TeamItemList items = ModuleItemLists().copy(SideOfTeam(team));
    return ChooseItem(items, *randomGenerator, catalogue);
}
