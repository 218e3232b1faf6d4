// The first script-function lookup over a world of the supported build (the map is built inside it),
// against the straightforward composition; the second lookup after a first that found its function,
// which makes the index over the map; and a later lookup of a name that is missing, after a first
// lookup that found nothing.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/stage.hpp"
#include "bench/straightforward_lookup.hpp"
#include "game/script_functions.hpp"

namespace {

constexpr std::string_view RefillPool = "Function TAGame.ItemPoolCycle_TA.RefillPool";
constexpr std::string_view GiveItem = "Function TAGame.ItemPoolCycle_TA.GiveItem";
// The own name of a function, in a class that does not exist.
constexpr std::string_view Missing = "Function TAGame.Missing_TA.RefillPool";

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

// A first lookup that found its function leaves the index to the next one.
void BM_SecondLookup(benchmark::State& state) {
    sandbox::World& world = bench::BareWorld();
    for (auto _ : state) {
        state.PauseTiming();
        auto map = std::make_unique<game::ScriptFunctionMap>();
        game::FindScriptFunction(*map, sandbox::World::Tables(), RefillPool);
        state.ResumeTiming();
        if (game::FindScriptFunction(*map, sandbox::World::Tables(), GiveItem) != world.giveItemFunction()) {
            state.SkipWithError("the second lookup missed GiveItem");
        }
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
}

void BM_LaterLookupMissing(benchmark::State& state) {
    bench::BareWorld();
    game::ScriptFunctionMap map;
    if (game::FindScriptFunction(map, sandbox::World::Tables(), Missing) != 0) {
        state.SkipWithError("the first lookup found a missing name");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::FindScriptFunction(map, sandbox::World::Tables(), Missing));
    }
}

}  // namespace

BENCHMARK(BM_FirstLookupStraightforward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterLookupMissing)->Unit(benchmark::kMicrosecond);
