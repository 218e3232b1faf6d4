// Item grants and loads through the stand-in host with the real module loaded: one grant of the
// 11-entry pool; the first grant after a load beside the second after the same reload; the floor of
// any walk over the object table; and a whole load (scan, checks and the refill function's lookup)
// beside one memchr pass over the readable part of the image it scans.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/stage.hpp"
#include "game/image.hpp"
#include "game/layout.hpp"
#include "game/memory.hpp"

namespace {

constexpr std::uint8_t Blue = 0;
// Each grant writes one console line per pool entry; the console is emptied this often, untimed.
constexpr std::int64_t GrantsPerClear = 1024;
// Reloads per run of the benchmarks that time one grant after a reload.
constexpr benchmark::IterationCount GrantsAfterLoad = 200;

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

// The first grant after a load, or the second after the same reload: both pay the same pauses.
void GrantAfterLoad(benchmark::State& state, int untimedGrants) {
    sandbox::Match* match = LoadedMatch(state);
    if (match == nullptr) {
        return;
    }
    match->car(Blue);
    for (auto _ : state) {
        if (!Reload(state, *match)) {
            break;
        }
        state.PauseTiming();
        for (int grant = 0; grant < untimedGrants; ++grant) {
            match->grant(Blue);
        }
        state.ResumeTiming();
        if (!match->grant(Blue)) {
            state.SkipWithError("the grant gave nothing");
            break;
        }
    }
}

void BM_FirstGrantAfterLoad(benchmark::State& state) {
    GrantAfterLoad(state, 0);
}

void BM_SecondGrantAfterLoad(benchmark::State& state) {
    GrantAfterLoad(state, 1);
}

// The whole load as the host makes it, the module opened anew each time.
void BM_LoadVerified(benchmark::State& state) {
    sandbox::Match* match = LoadedMatch(state);
    if (match == nullptr) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        match->unload();
        match->host().clearConsole();
        match->host().clearRequests();
        state.ResumeTiming();
        if (!match->load() || match->loadOutcome() != game::TableStatus::Verified) {
            state.SkipWithError("the module did not load again with verified tables");
            break;
        }
    }
}

// One memchr pass over what the load's scan reads: the readable ranges of this program's image, for
// a byte that the image holds rarely.
void BM_MemchrImage(benchmark::State& state) {
    if (LoadedMatch(state) == nullptr) {
        return;
    }
    const std::uintptr_t base = game::MainModuleBase();
    const std::vector<game::AddressRange> ranges =
        game::ReadableRanges(base, base + game::ModuleImageSize(base));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        std::size_t hits = 0;
        for (const game::AddressRange& range : ranges) {
            const auto* at = reinterpret_cast<const unsigned char*>(range.begin);
            const auto* end = reinterpret_cast<const unsigned char*>(range.end);
            while ((at = static_cast<const unsigned char*>(
                        std::memchr(at, 0xA7, static_cast<std::size_t>(end - at)))) != nullptr) {
                ++hits;
                ++at;
            }
            bytes += range.end - range.begin;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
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
// A grant takes microseconds, its untimed reload milliseconds: without a fixed count, the library would
// reload until the grants alone had taken its minimum time.
BENCHMARK(BM_FirstGrantAfterLoad)->Unit(benchmark::kMicrosecond)->Iterations(GrantsAfterLoad);
BENCHMARK(BM_SecondGrantAfterLoad)->Unit(benchmark::kMicrosecond)->Iterations(GrantsAfterLoad);
BENCHMARK(BM_TableWalkFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadVerified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrImage)->Unit(benchmark::kMillisecond);
