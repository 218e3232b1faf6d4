/*
 * Checks the item catalogue against a table written out by hand, so the expected names do not come
 * from the code under test. The first test compares the stored names row by row; the second builds
 * each variable name and description from the same rows and compares them with what the catalogue
 * forms. The last covers the mapping from a team number to a side, which needs no catalogue.
 */
#include "selection/item_catalogue.hpp"

#include <gtest/gtest.h>

namespace {

// Each row carries its own index, and the tests look names up by `item`, not by the row's
// position.
struct ItemNames {
    selection::ItemIndex item;
    const char* internalName;
    const char* displayName;
};

// The catalogue in ItemIndex order; internal names are the game's pickup names, case included.
constexpr ItemNames Items[] = {
    {0, "BallSpring", "Haymaker"},      {1, "CarSpring", "The Boot"}, {2, "BallMagnet", "Magnetizer"},
    {3, "EnemySwapper", "Swapper"},     {4, "BallVelcro", "Spike"},   {5, "GrapplingHook", "Grappling Hook"},
    {6, "Powerhitter", "Power Hitter"}, {7, "BallLasso", "Plunger"},  {8, "BallFreeze", "Freezer"},
    {9, "EnemyBooster", "Disruptor"},   {10, "Tornado", "Tornado"},
};

TEST(ItemCatalogue, HoldsTheElevenItemsInOrder) {
    const selection::ItemCatalogue catalogue;
    // Stops the test on a mismatch, before a row's index could reach past the catalogue's names.
    ASSERT_EQ(std::size(Items), static_cast<std::size_t>(selection::ItemCount));
    for (const auto& expected : Items) {
        SCOPED_TRACE(expected.internalName);
        EXPECT_EQ(catalogue.internalNames[static_cast<std::size_t>(expected.item)], expected.internalName);
        EXPECT_EQ(catalogue.displayNames[static_cast<std::size_t>(expected.item)], expected.displayName);
    }
}

TEST(ItemCatalogue, FormsTheTwentyTwoVariableNamesAndDescriptions) {
    const selection::ItemCatalogue catalogue;
    for (const auto& item : Items) {
        SCOPED_TRACE(item.internalName);
        // Variable names take the internal name and descriptions the display name: item 0 gives
        // "rumble_enable_blue_BallSpring" but "Enables Haymaker for blue".
        EXPECT_EQ(catalogue.variableName(selection::TeamSide::Blue, item.item),
                  std::string("rumble_enable_blue_") + item.internalName);
        EXPECT_EQ(catalogue.variableName(selection::TeamSide::Orange, item.item),
                  std::string("rumble_enable_orange_") + item.internalName);
        EXPECT_EQ(catalogue.variableDescription(selection::TeamSide::Blue, item.item),
                  std::string("Enables ") + item.displayName + " for blue");
        EXPECT_EQ(catalogue.variableDescription(selection::TeamSide::Orange, item.item),
                  std::string("Enables ") + item.displayName + " for orange");
    }
    // Spot checks written out, so a shared mistake in the loop above cannot hide.
    EXPECT_EQ(catalogue.variableName(selection::TeamSide::Orange, 6), "rumble_enable_orange_Powerhitter");
    EXPECT_EQ(catalogue.variableName(selection::TeamSide::Blue, 10), "rumble_enable_blue_Tornado");
    // Item 5's two names differ only by a space, so swapping them would show here.
    EXPECT_EQ(catalogue.variableDescription(selection::TeamSide::Blue, 5), "Enables Grappling Hook for blue");
    EXPECT_EQ(catalogue.variableDescription(selection::TeamSide::Orange, 5),
              "Enables Grappling Hook for orange");
}

TEST(ItemCatalogue, TeamZeroIsBlueAndEveryOtherTeamOrange) {
    EXPECT_EQ(selection::sideOfTeam(0), selection::TeamSide::Blue);
    // A `team == 1` rule would fail on 2 and 255, a `team > 0` rule on -1.
    for (std::int32_t team : {1, 2, 255, -1}) {
        EXPECT_EQ(selection::sideOfTeam(team), selection::TeamSide::Orange) << team;
    }
}

}  // namespace
