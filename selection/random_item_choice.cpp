// The random choice of one enabled item of a team.

#include "selection/random_item_choice.hpp"

#include <chrono>

namespace selection {

std::uint32_t defaultDeviceSeed() {
    std::random_device source;
    return source();
}

CreatedGenerator createRandomGenerator(std::span<const SeedSource> sources) {
    CreatedGenerator created{std::make_shared<std::mt19937>(), false};
    for (const SeedSource source : sources) {
        try {
            created.generator->seed(source());
            return created;
        } catch (...) {
            // A device that cannot be opened or read: the next one may serve.
        }
    }
    // Differs between processes (the address) and between loads in one process (the clock).
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto address =
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(created.generator.get()));
    const std::uint64_t mixed = ticks ^ address ^ (ticks >> 32) ^ (address >> 32);
    created.generator->seed(static_cast<std::uint32_t>(mixed));
    created.seededFromClock = true;
    return created;
}

std::string pickRandomItem(const TeamItemLists& lists, std::mt19937& generator,
                           const ItemCatalogue& catalogue, std::int32_t team) {
    // The choice works on its own copy, so a callback on another thread never waits for it.
    const TeamItemList items = lists.copy(sideOfTeam(team));
    return chooseItem(items, generator, catalogue);
}

}  // namespace selection
