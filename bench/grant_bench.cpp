// Item grants through the stand-in host with the real module loaded: one grant of the 11-entry pool,
// and the first grant after a load, which takes the script-function snapshot over the whole table.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/stage.hpp"

namespace {

constexpr std::uint8_t Blue = 0;
// Each grant writes one console line per pool entry; the console is emptied this often, untimed.
constexpr std::int64_t GrantsPerClear = 1024;

void BM_Grant(benchmark::State& state) {
    sandbox::Match* match = bench::LoadedMatch();
    if (match == nullptr) {
        state.SkipWithError("the module did not load with verified tables");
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
            match->host().clearRequests();
            match->world().clearScriptCalls();
            state.ResumeTiming();
        }
    }
}

void BM_FirstGrantAfterLoad(benchmark::State& state) {
    sandbox::Match* match = bench::LoadedMatch();
    if (match == nullptr) {
        state.SkipWithError("the module did not load with verified tables");
        return;
    }
    match->car(Blue);
    for (auto _ : state) {
        // A fresh module each time: no snapshot and no cached refill function yet.
        state.PauseTiming();
        match->unload();
        match->host().clearConsole();
        match->host().clearRequests();
        const bool loaded = match->load() && match->loadOutcome() == game::TableStatus::Verified;
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the module did not load again with verified tables");
            break;
        }
        if (!match->grant(Blue)) {
            state.SkipWithError("the grant gave nothing");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_Grant)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstGrantAfterLoad)->Unit(benchmark::kMillisecond);
