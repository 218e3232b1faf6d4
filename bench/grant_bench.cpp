// Item grants through the stand-in host with the real module loaded: one grant of the 11-entry pool,
// and the first grant after a load, which takes the script-function snapshot over the whole table,
// beside the floor of any walk over that table.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/stage.hpp"
#include "game/layout.hpp"
#include "game/memory.hpp"

namespace {

constexpr std::uint8_t Blue = 0;
// Each grant writes one console line per pool entry; the console is emptied this often, untimed.
constexpr std::int64_t GrantsPerClear = 1024;

// The match the grant benchmarks run in; null, with the benchmark skipped, when it did not load.
sandbox::Match* LoadedMatch(benchmark::State& state) {
    sandbox::Match* match = bench::LoadedMatch();
    if (match == nullptr) {
        state.SkipWithError("the module did not load with verified tables");
    }
    return match;
}

void BM_Grant(benchmark::State& state) {
    sandbox::Match* match = LoadedMatch(state);
    if (match == nullptr) {
        return;
    }
    match->grant(Blue);  // the first grant, with its lookup, is not this benchmark's
    match->host().clearConsole();
    std::int64_t grants = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(match->grant(Blue));
        if (++grants % GrantsPerClear == 0) {
            state.PauseTiming();
            match->host().clearConsole();
            match->world().clearScriptCalls();
            state.ResumeTiming();
        }
    }
}

// A fresh module, untimed: no snapshot and no cached refill function yet.
bool Reload(benchmark::State& state, sandbox::Match& match) {
    state.PauseTiming();
    match.unload();
    match.host().clearConsole();
    match.host().clearRequests();
    const bool loaded = match.load() && match.loadOutcome() == game::TableStatus::Verified;
    state.ResumeTiming();
    if (!loaded) {
        state.SkipWithError("the module did not load again with verified tables");
    }
    return loaded;
}

void BM_FirstGrantAfterLoad(benchmark::State& state) {
    sandbox::Match* match = LoadedMatch(state);
    if (match == nullptr) {
        return;
    }
    match->car(Blue);
    for (auto _ : state) {
        if (!Reload(state, *match)) {
            break;
        }
        if (!match->grant(Blue)) {
            state.SkipWithError("the grant gave nothing");
            break;
        }
    }
}

// After the same reload: every slot of the object table read, and of each object its class and its
// name index, with the objects asked for ahead. No walk that looks at every object can be faster.
void BM_TableWalkFloor(benchmark::State& state) {
    constexpr std::size_t Ahead = 16;
    sandbox::Match* match = LoadedMatch(state);
    if (match == nullptr) {
        return;
    }
    for (auto _ : state) {
        if (!Reload(state, *match)) {
            break;
        }
        const auto objects = game::Read<game::GameArray>(sandbox::World::ObjectTableHeader());
        const auto count = static_cast<std::size_t>(game::ReadableElements(objects));
        const auto slot = [&](std::size_t i) { return objects.data + i * game::TableElementSize; };
        std::uintptr_t sum = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (i + Ahead < count) {
                game::Prefetch(game::Read<std::uintptr_t>(slot(i + Ahead)) + game::GameObject::NameIndex);
            }
            if (const auto object = game::Read<std::uintptr_t>(slot(i)); object != 0) {
                sum += game::Read<std::uintptr_t>(object + game::GameObject::ObjectClass) +
                       static_cast<std::uintptr_t>(
                           game::Read<std::int32_t>(object + game::GameObject::NameIndex));
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(BM_Grant)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstGrantAfterLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableWalkFloor)->Unit(benchmark::kMillisecond);
