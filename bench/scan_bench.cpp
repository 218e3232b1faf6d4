// The table scan over real machine code with both headers planted near its end, against the byte-by-byte
// algorithm and against memchr over the same buffer: 64 MiB, which streams from memory, and 4 MiB, which
// stays in the cache. Each vector path on its own, both headers in one pass as the load does, and the
// search by shape that follows when neither pattern matches.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "bench/stage.hpp"
#include "game/image_scan.hpp"
#include "game/memory.hpp"
#include "game/table_shape.hpp"
#include "tests/support/byte_scan_reference.hpp"
#include "tests/support/plant_pattern.hpp"

namespace {

constexpr std::size_t LargeImage = 64u << 20;
constexpr std::size_t CachedImage = 4u << 20;

struct Image {
    std::vector<std::byte> bytes;
    std::size_t objectHeader = 0;
    std::size_t nameHeader = 0;
    int rarestByte = 0;
};

void AppendElfFiles(std::vector<std::byte>& bytes, const std::filesystem::path& folder, std::size_t size) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && !entry.is_symlink(error) &&
            entry.file_size(error) < (16u << 20)) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        if (bytes.size() >= size) {
            return;
        }
        std::ifstream in(file, std::ios::binary);
        std::vector<char> content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (content.size() > 4 && std::memcmp(content.data(),
                                              "\x7f"
                                              "ELF",
                                              4) == 0) {
            for (const char c : content) {
                bytes.push_back(static_cast<std::byte>(c));
            }
        }
    }
}

Image MakeImage(std::size_t size) {
    Image built;
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu", "/usr/bin", "/usr/lib"}) {
        AppendElfFiles(built.bytes, folder, size);
    }
    // Should the machine hold too little, repeat what there is.
    const std::size_t found = std::max<std::size_t>(built.bytes.size(), 1);
    built.bytes.resize(size);
    for (std::size_t i = found; i < size; ++i) {
        built.bytes[i] = built.bytes[i % found];
    }
    built.objectHeader = size - 4096 + 8;
    built.nameHeader = size - 2048 + 8;
    testing_support::PlantPattern(built.bytes.data() + built.objectHeader, game::ObjectTablePattern, 0x11);
    testing_support::PlantPattern(built.bytes.data() + built.nameHeader, game::NameTablePattern, 0x11);
    // A chance match earlier in the code would end the scan early: spoil it.
    for (const auto* pattern : {&game::ObjectTablePattern, &game::NameTablePattern}) {
        while (true) {
            const auto at = game::FindHeader(built.bytes, *pattern);
            if (!at || *at == built.objectHeader || *at == built.nameHeader) {
                break;
            }
            built.bytes[*at + 15] = std::byte{0xFF};
        }
    }
    std::array<std::size_t, 256> histogram{};
    for (const std::byte b : built.bytes) {
        ++histogram[static_cast<std::uint8_t>(b)];
    }
    built.rarestByte =
        static_cast<int>(std::min_element(histogram.begin(), histogram.end()) - histogram.begin());
    return built;
}

// Each size built once, at its first use.
const Image& TheImage(std::size_t size) {
    static const Image large = MakeImage(LargeImage);
    static const Image cached = MakeImage(CachedImage);
    return size == LargeImage ? large : cached;
}

std::size_t SizeOf(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(0)) << 20;
}

template <typename Scan>
void RunScan(benchmark::State& state, Scan scan) {
    const Image& image = TheImage(SizeOf(state));
    for (auto _ : state) {
        const auto object = scan(game::ObjectTablePattern);
        const auto name = scan(game::NameTablePattern);
        if (object != image.objectHeader || name != image.nameHeader) {
            state.SkipWithError("the scan missed a planted header");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * image.bytes.size()));
}

void BM_ScanByteByByte(benchmark::State& state) {
    const Image& image = TheImage(SizeOf(state));
    RunScan(state, [&](const game::HeaderPattern& pattern) {
        return reference::ByteScan(image.bytes, pattern).value_or(0);
    });
}

void BM_Memchr(benchmark::State& state) {
    const Image& image = TheImage(SizeOf(state));
    const auto* begin = reinterpret_cast<const unsigned char*>(image.bytes.data());
    const auto* end = begin + image.bytes.size();
    for (auto _ : state) {
        std::size_t hits = 0;
        for (const unsigned char* at = begin;; ++at) {
            at = static_cast<const unsigned char*>(
                std::memchr(at, image.rarestByte, static_cast<std::size_t>(end - at)));
            if (at == nullptr) {
                break;
            }
            ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.bytes.size()));
}

void ScanWith(benchmark::State& state, game::ScanPath path) {
    if (!game::CpuSupports(path)) {
        state.SkipWithError("this CPU does not run the path");
        return;
    }
    const Image& image = TheImage(SizeOf(state));
    RunScan(state, [&](const game::HeaderPattern& pattern) {
        return game::FindHeader(image.bytes, pattern, path).value_or(0);
    });
}

// The region scan as the load runs it, one pattern at a time, on the fastest path.
void BM_ScanImage(benchmark::State& state) {
    const Image& image = TheImage(SizeOf(state));
    const auto base = reinterpret_cast<std::uintptr_t>(image.bytes.data());
    RunScan(state, [&](const game::HeaderPattern& pattern) {
        const std::uintptr_t at = game::ScanRegion(base, image.bytes.size(), pattern);
        return at == 0 ? 0 : at - base;
    });
}

void BM_ScanAvx2(benchmark::State& state) {
    ScanWith(state, game::ScanPath::Avx2);
}

void BM_ScanSse2(benchmark::State& state) {
    ScanWith(state, game::ScanPath::Sse2);
}

// Both headers in one pass over the region, as LocateTables looks for them.
void BM_LocateTables(benchmark::State& state) {
    const Image& image = TheImage(SizeOf(state));
    const auto base = reinterpret_cast<std::uintptr_t>(image.bytes.data());
    for (auto _ : state) {
        const auto found =
            game::ScanRegion(base, image.bytes.size(), game::ObjectTablePattern, game::NameTablePattern);
        if (found[0] != base + image.objectHeader || found[1] != base + image.nameHeader) {
            state.SkipWithError("the scan missed a planted header");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.bytes.size()));
}

// The large image with the Decoys world's tables and lookalikes planted near its end instead of the
// patterns' headers, which match nowhere in it: what the load meets in a build the patterns miss.
struct ShapedImage {
    std::vector<std::byte> bytes;
    std::uintptr_t objectHeader = 0;
    std::uintptr_t nameHeader = 0;
};

ShapedImage& PlantShaped(const sandbox::World& world) {
    static ShapedImage shaped;
    if (shaped.bytes.empty()) {
        const Image& image = TheImage(LargeImage);
        shaped.bytes = image.bytes;
        for (const std::size_t at : {image.objectHeader, image.nameHeader}) {
            shaped.bytes[at + 15] = std::byte{0xFF};
        }
    }
    std::vector<game::GameArray> headers = world.lookalikeHeaders();
    headers.push_back(game::Read<game::GameArray>(world.nameHeaderAddress()));
    headers.push_back(game::Read<game::GameArray>(world.objectHeaderAddress()));
    std::size_t offset = shaped.bytes.size() - 8192;
    for (const game::GameArray& header : headers) {
        std::memcpy(shaped.bytes.data() + offset, &header, sizeof header);
        offset += 512;
    }
    const auto base = reinterpret_cast<std::uintptr_t>(shaped.bytes.data());
    shaped.nameHeader = base + offset - 1024;
    shaped.objectHeader = base + offset - 512;
    return shaped;
}

// The search by shape with its checks, as the load runs it when no pattern matches: the memory that
// is readable now, one pass over the image, the candidates' checks and the one walk of the object
// table that passed them.
void BM_LocateTablesByShape(benchmark::State& state) {
    const ShapedImage& image = PlantShaped(bench::DecoyWorld());
    const auto base = reinterpret_cast<std::uintptr_t>(image.bytes.data());
    const game::AddressRange ranges[] = {{base, base + image.bytes.size()}};
    for (auto _ : state) {
        const auto readable = std::make_shared<const game::ReadableMemory>(game::ReadableMemory::Now());
        const game::ShapeSearch found = game::SearchByShape(ranges, 0, 0, readable);
        if (found.objects.header != image.objectHeader || found.names.header != image.nameHeader) {
            state.SkipWithError("the search missed a planted table");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.bytes.size()));
}

// Only the pass over the image, without checking a candidate.
void BM_ShapedHeadersPass(benchmark::State& state) {
    const ShapedImage& image = PlantShaped(bench::DecoyWorld());
    std::vector<std::size_t> offsets;
    for (auto _ : state) {
        offsets.clear();
        game::FindShapedHeaders(image.bytes, offsets);
        benchmark::DoNotOptimize(offsets.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.bytes.size()));
}

}  // namespace

// The argument is the buffer's size in MiB.
BENCHMARK(BM_ScanByteByByte)->Unit(benchmark::kMillisecond)->Arg(64);
BENCHMARK(BM_Memchr)->Unit(benchmark::kMillisecond)->Arg(64)->Arg(4);
BENCHMARK(BM_ScanImage)->Unit(benchmark::kMillisecond)->Arg(64)->Arg(4);
BENCHMARK(BM_ScanAvx2)->Unit(benchmark::kMillisecond)->Arg(64)->Arg(4);
BENCHMARK(BM_ScanSse2)->Unit(benchmark::kMillisecond)->Arg(64)->Arg(4);
BENCHMARK(BM_LocateTables)->Unit(benchmark::kMillisecond)->Arg(64);
BENCHMARK(BM_LocateTablesByShape)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapedHeadersPass)->Unit(benchmark::kMillisecond);
