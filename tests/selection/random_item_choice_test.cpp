// The random item choice: the acceptance rule for generator values, the item at the chosen position,
// the draw per team, and the generator it relies on.

#include "selection/random_item_choice.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// Yields the given values in order; taking more than given fails the test.
struct FixedValues {
    std::uint32_t operator()() { return values.at(taken++); }

    std::vector<std::uint32_t> values;
    std::size_t taken = 0;
};

struct PositionCase {
    std::uint32_t n;
    std::vector<std::uint32_t> values;
    std::uint32_t position;
    std::size_t taken;
};

const PositionCase PositionCases[] = {
    {1, {}, 0, 0},
    // Two divides 2^32: nothing is discarded, the parity decides.
    {2, {0}, 0, 1},
    {2, {4294967294}, 0, 1},
    {2, {4294967295}, 1, 1},
    {4, {4294967295}, 3, 1},
    // Three: only the very top value is discarded.
    {3, {4294967294}, 2, 1},
    {3, {4294967295, 4294967294}, 2, 2},
    {3, {4294967295, 4294967295, 4}, 1, 3},
    // Seven: the top four values are discarded.
    {7, {4294967291}, 6, 1},
    {7, {4294967292, 4294967293, 4294967294, 4294967295, 10}, 3, 5},
};

TEST(ChoosePosition, DiscardsOnlyTheValuesThatWouldFavourLowPositions) {
    for (const PositionCase& positionCase : PositionCases) {
        SCOPED_TRACE(testing::Message() << "n = " << positionCase.n << ", first x = "
                                        << (positionCase.values.empty() ? 0 : positionCase.values[0]));
        FixedValues generator{positionCase.values};
        EXPECT_EQ(selection::choosePosition(positionCase.n, generator), positionCase.position);
        EXPECT_EQ(generator.taken, positionCase.taken);
    }
}

TEST(ChooseItem, WalksToTheChosenPosition) {
    const selection::ItemCatalogue catalogue;
    const selection::TeamItemList items{4, 9, 5};
    FixedValues generator{{0, 1, 2, 4294967295, 3}};
    EXPECT_EQ(selection::chooseItem(items, generator, catalogue), "BallVelcro");
    EXPECT_EQ(selection::chooseItem(items, generator, catalogue), "EnemyBooster");
    EXPECT_EQ(selection::chooseItem(items, generator, catalogue), "GrapplingHook");
    EXPECT_EQ(selection::chooseItem(items, generator, catalogue), "BallVelcro");
    EXPECT_EQ(generator.taken, 5u);
}

TEST(RandomGenerator, IsThePublishedMersenneTwister) {
    std::mt19937 generator(5489);
    generator.discard(9999);
    EXPECT_EQ(generator(), 4123659995u);

    // Seeded from the system's source, not left at the default seed (equal only once in 2^32 runs).
    const std::shared_ptr<std::mt19937> created = selection::createRandomGenerator().generator;
    ASSERT_NE(created, nullptr);
    EXPECT_NE(*created, std::mt19937());
}

// The first source that gives a seed seeds the generator; when every one throws, as a random device
// that cannot reach its source does, the clock and the generator's address do, and the load says so.
TEST(RandomGenerator, TakesTheFirstSourceThatGivesASeed) {
    const selection::SeedSource gives7 = [] { return 7u; };
    const selection::SeedSource gives9 = [] { return 9u; };
    const selection::SeedSource fails = []() -> std::uint32_t {
        throw std::runtime_error("random_device: no source");
    };
    struct Case {
        std::vector<selection::SeedSource> sources;
        std::optional<std::uint32_t> seed;  // none: from the clock
    };
    const Case cases[] = {
        {{gives7, gives9}, 7u},
        {{fails, gives9}, 9u},
        {{fails, fails}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        const selection::CreatedGenerator created = selection::createRandomGenerator(c.sources);
        ASSERT_NE(created.generator, nullptr);
        EXPECT_EQ(created.seededFromClock, !c.seed.has_value());
        if (c.seed) {
            EXPECT_EQ(*created.generator, std::mt19937(*c.seed));
        }
    }
    // Two generators seeded from the clock in a row differ: their addresses or the ticks do.
    const selection::CreatedGenerator first = selection::createRandomGenerator({});
    const selection::CreatedGenerator second = selection::createRandomGenerator({});
    EXPECT_NE(*first.generator, *second.generator);
}

// The draw for a team from its own lists, generator and catalogue.
class PickRandomItem : public testing::Test {
protected:
    void enable(selection::TeamSide side, std::initializer_list<selection::ItemIndex> items) {
        for (selection::ItemIndex item : items) {
            lists.update(side, item, true);
        }
    }
    std::string pick(std::int32_t team) {
        return selection::pickRandomItem(lists, generator, catalogue, team);
    }

    selection::TeamItemLists lists;
    std::mt19937 generator{20240611};
    const selection::ItemCatalogue catalogue;
};

TEST_F(PickRandomItem, TakesAGeneratorValueOnlyWhenThereIsAChoice) {
    EXPECT_EQ(pick(0), "");
    const std::mt19937 untouched = generator;
    EXPECT_EQ(pick(0), "");
    EXPECT_EQ(generator, untouched);

    enable(selection::TeamSide::Blue, {7});
    EXPECT_EQ(pick(0), "BallLasso");
    EXPECT_EQ(generator, untouched);

    enable(selection::TeamSide::Blue, {8});
    std::mt19937 reference = untouched;
    const char* expected = reference() % 2 == 0 ? "BallLasso" : "BallFreeze";
    EXPECT_EQ(pick(0), expected);
    EXPECT_EQ(generator, reference);
}

TEST_F(PickRandomItem, TeamZeroReadsBlueAndEveryOtherTeamOrange) {
    EXPECT_EQ(pick(0), "");
    EXPECT_EQ(pick(1), "");
    enable(selection::TeamSide::Blue, {0});
    enable(selection::TeamSide::Orange, {10});
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "BallSpring"}, {1, "Tornado"}, {255, "Tornado"}};
    for (const auto& [team, name] : cases) {
        EXPECT_EQ(pick(team), name) << "team " << team;
    }
}

TEST_F(PickRandomItem, GivesEachOfThreeItemsTheSameChance) {
    constexpr int Picks = 30000;
    enable(selection::TeamSide::Orange, {1, 2, 3});
    std::map<std::string, int> counts;
    for (int round = 0; round < Picks; ++round) {
        ++counts[pick(1)];
    }
    ASSERT_EQ(counts.size(), 3u);
    double chiSquare = 0;
    for (const auto& [name, count] : counts) {
        EXPECT_TRUE(name == "CarSpring" || name == "BallMagnet" || name == "EnemySwapper") << name;
        const double expected = Picks / 3.0;
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    // The 0.1 % bound for two degrees of freedom; the seed is fixed, so the figure never changes.
    EXPECT_LT(chiSquare, 13.82);
}

}  // namespace
