#pragma once
// The eleven power-up items, their two names each, and the names formed from them.

#include <array>
#include <cstdint>
#include <string>

namespace selection {

using ItemIndex = std::int32_t;
inline constexpr ItemIndex ItemCount = 11;

// "blue" is team number 0, "orange" every other team number.
enum class TeamSide { Blue, Orange };

constexpr TeamSide sideOfTeam(std::int32_t team) {
    return team == 0 ? TeamSide::Blue : TeamSide::Orange;
}

struct ItemCatalogue {
    ItemCatalogue();

    // "rumble_enable_blue_BallSpring"
    std::string variableName(TeamSide side, ItemIndex item) const;
    // "Enables Haymaker for blue"
    std::string variableDescription(TeamSide side, ItemIndex item) const;

    // The game's pickup names: matched against the item pool and used in variable names.
    std::array<std::string, ItemCount> internalNames;
    // The names users know: descriptions and the settings page.
    std::array<std::string, ItemCount> displayNames;
};

}  // namespace selection
