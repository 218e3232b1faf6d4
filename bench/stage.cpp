/*
 * Hands out one of three simulated setups, each built at the first request and kept while requests
 * stay with the same kind. A call destroys the other two before it builds its own, so a reference
 * or pointer from one function is dead once a different one is called.
 */
#include "bench/stage.hpp"

#include <memory>

namespace bench {

namespace {

std::unique_ptr<sandbox::World> world;
std::unique_ptr<sandbox::World> decoyWorld;
std::unique_ptr<sandbox::Match> match;

}  // namespace

sandbox::World& BareWorld() {
    match.reset();
    decoyWorld.reset();
    if (!world) {
        world = std::make_unique<sandbox::World>();
    }
    return *world;
}

sandbox::World& DecoyWorld() {
    match.reset();
    world.reset();
    if (!decoyWorld) {
        decoyWorld =
            std::make_unique<sandbox::World>(sandbox::WorldOptions{.build = sandbox::GameBuild::Decoys});
    }
    return *decoyWorld;
}

sandbox::Match* LoadedMatch() {
    world.reset();
    decoyWorld.reset();
    if (!match) {
        sandbox::MatchOptions options;
        options.modulePath = BRAWLMIX_MODULE_PATH;
        auto made = std::make_unique<sandbox::Match>(std::move(options));
        // On failure `match` stays null and `made` is destroyed on return, so the next call starts
        // a fresh load.
        if (!made->load() || made->loadOutcome() != game::TableStatus::Verified) {
            return nullptr;
        }
        for (selection::ItemIndex item = 0; item < selection::ItemCount; ++item) {
            made->setItem(selection::TeamSide::Blue, item, true);
        }
        match = std::move(made);
    }
    return match.get();
}

}  // namespace bench
