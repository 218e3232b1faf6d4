// The first script-function lookup over a world of the supported build (the map is built inside it),
// against the straightforward composition.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/stage.hpp"
#include "bench/straightforward_lookup.hpp"
#include "game/script_functions.hpp"

namespace {

constexpr std::string_view RefillPool = "Function TAGame.ItemPoolCycle_TA.RefillPool";

void BM_FirstLookupStraightforward(benchmark::State& state) {
    sandbox::World& world = bench::BareWorld();
    for (auto _ : state) {
        std::map<std::string, std::uintptr_t, std::less<>> map;
        if (straightforward::FindScriptFunction(map, sandbox::World::Tables(), RefillPool) !=
            world.refillPoolFunction()) {
            state.SkipWithError("the lookup missed RefillPool");
        }
        state.PauseTiming();
        map.clear();
        state.ResumeTiming();
    }
}

void BM_FirstLookup(benchmark::State& state) {
    sandbox::World& world = bench::BareWorld();
    for (auto _ : state) {
        auto map = std::make_unique<game::ScriptFunctionMap>();
        if (game::FindScriptFunction(*map, sandbox::World::Tables(), RefillPool) !=
            world.refillPoolFunction()) {
            state.SkipWithError("the lookup missed RefillPool");
        }
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_FirstLookupStraightforward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLookup)->Unit(benchmark::kMillisecond);
