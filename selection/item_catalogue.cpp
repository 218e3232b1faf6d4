/*
 * Keeps two lists of item names that share one index, and joins them with a team word into
 * variable names and descriptions.
 */
#include "selection/item_catalogue.hpp"

namespace selection {

namespace {

const char* TeamWord(TeamSide side) {
    return side == TeamSide::Blue ? "blue" : "orange";
}

}  // namespace

// Both lists must keep the same order: position 0 is BallSpring here and Haymaker there.
ItemCatalogue::ItemCatalogue()
    : internalNames{"BallSpring",  "CarSpring", "BallMagnet", "EnemySwapper", "BallVelcro", "GrapplingHook",
                    "Powerhitter", "BallLasso", "BallFreeze", "EnemyBooster", "Tornado"},
      displayNames{"Haymaker",     "The Boot", "Magnetizer", "Swapper",   "Spike",  "Grappling Hook",
                   "Power Hitter", "Plunger",  "Freezer",    "Disruptor", "Tornado"} {}

std::string ItemCatalogue::variableName(TeamSide side, ItemIndex item) const {
    // at() throws std::out_of_range for an item outside 0 to 10; a negative one becomes a huge
    // std::size_t first.
    return std::string("rumble_enable_") + TeamWord(side) + "_" +
           internalNames.at(static_cast<std::size_t>(item));
}

std::string ItemCatalogue::variableDescription(TeamSide side, ItemIndex item) const {
    return "Enables " + displayNames.at(static_cast<std::size_t>(item)) + " for " + TeamWord(side);
}

}  // namespace selection
