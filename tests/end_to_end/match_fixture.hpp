#pragma once
// A local match around the real, built module, in this test program's own image.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plugin/brawlmix1.hpp"
#include "sandbox/match/match.hpp"

namespace testing_support {

inline constexpr selection::ItemIndex BallFreeze = 8;

// A small world: a match shows the same faults in it as in a full-size one.
inline sandbox::MatchOptions MatchIn(sandbox::GameBuild build, bool withRefillPool = true) {
    sandbox::MatchOptions options;
    options.modulePath = BRAWLMIX_MODULE_PATH;
    options.world.build = build;
    options.world.size = sandbox::WorldSize::Small;
    options.world.withRefillPool = withRefillPool;
    return options;
}

// The weights of the whole pool, in pool order.
inline std::vector<float> Weights(sandbox::World& world) {
    std::vector<float> weights;
    for (std::size_t i = 0; i < sandbox::World::ItemCount; ++i) {
        weights.push_back(world.weight(i));
    }
    return weights;
}

// 2.0 for the listed pool positions, 0.0 for the others.
inline std::vector<float> OnlyDrawn(std::initializer_list<std::size_t> drawn) {
    std::vector<float> weights(sandbox::World::ItemCount, 0.0F);
    for (const std::size_t i : drawn) {
        weights[i] = 2.0F;
    }
    return weights;
}

// A loaded plugin in a verified match, with a fixed seed for its draws.
class LoadedMatch : public ::testing::Test {
protected:
    explicit LoadedMatch(sandbox::MatchOptions options = MatchIn(sandbox::GameBuild::Supported))
        : match(std::move(options)) {}

    void SetUp() override {
        ASSERT_TRUE(match.load());
        ASSERT_EQ(match.loadOutcome(), game::TableStatus::Verified);
        match.plugin()->randomGenerator->seed(20261218u);
        match.host().clearConsole();
    }

    sandbox::Match match;
};

}  // namespace testing_support
