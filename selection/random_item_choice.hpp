#pragma once
// The random choice of one enabled item: the generator, the choice of a position with equal chance,
// and the item at that position.

#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>

#include "selection/item_catalogue.hpp"
#include "selection/team_item_list.hpp"

namespace selection {

// One seed from a nondeterministic source; throws, as std::random_device does, when the source cannot
// be reached.
using SeedSource = std::uint32_t (*)();

// One value of the library's default std::random_device.
std::uint32_t defaultDeviceSeed();
// The system's nondeterministic random sources, in the order to try them.
std::span<const SeedSource> systemSeedSources();

struct CreatedGenerator {
    std::shared_ptr<std::mt19937> generator;
    // Every source threw: the seed came from the clock and the generator's address.
    bool seededFromClock = false;
};

// A new MT19937 seeded with one value of the first of `sources` that gives one.
CreatedGenerator createRandomGenerator(std::span<const SeedSource> sources = systemSeedSources());

// A position from 0 to n - 1 with equal chance for each, n >= 1. `generator()` yields 32-bit values and
// is called only when n >= 2: once, and once more for each value it discards, the top 2^32 mod n of the
// range, which would favour the low positions.
template <typename Generator>
std::uint32_t choosePosition(std::uint32_t n, Generator& generator) {
    if (n == 1) {
        return 0;
    }
    constexpr std::uint32_t Largest = 4294967295u;
    for (;;) {
        const auto x = static_cast<std::uint32_t>(generator());
        if (x / n < Largest / n || Largest % n == n - 1) {
            return x % n;
        }
    }
}

// The internal name of the item at a random position of `items`, or "" when it is empty.
template <typename Generator>
std::string chooseItem(const TeamItemList& items, Generator& generator, const ItemCatalogue& catalogue) {
    if (items.empty()) {
        return {};
    }
    const std::uint32_t position = choosePosition(static_cast<std::uint32_t>(items.size()), generator);
    return catalogue.internalNames[static_cast<std::size_t>(items[position])];
}

// pickRandomItem, the plugin's draw: the internal name of one enabled item of the team (0 blue, every
// other orange) from `lists`, or "" when the team has none.
std::string pickRandomItem(const TeamItemLists& lists, std::mt19937& generator,
                           const ItemCatalogue& catalogue, std::int32_t team);

}  // namespace selection
