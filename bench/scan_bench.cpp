// The table scan over 64 MiB of real machine code with both headers planted near its end, against the
// byte-by-byte algorithm and against memchr over the same buffer.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/image_scan.hpp"
#include "tests/support/byte_scan_reference.hpp"
#include "tests/support/plant_pattern.hpp"

namespace {

constexpr std::size_t ImageSize = 64u << 20;

struct Image {
    std::vector<std::byte> bytes;
    std::size_t objectHeader = 0;
    std::size_t nameHeader = 0;
    int rarestByte = 0;
};

void AppendElfFiles(std::vector<std::byte>& bytes, const std::filesystem::path& folder) {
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
        if (bytes.size() >= ImageSize) {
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

const Image& TheImage() {
    static const Image image = [] {
        Image built;
        for (const char* folder : {"/usr/lib/x86_64-linux-gnu", "/usr/bin", "/usr/lib"}) {
            AppendElfFiles(built.bytes, folder);
        }
        // Should the machine hold too little, repeat what there is.
        const std::size_t found = std::max<std::size_t>(built.bytes.size(), 1);
        built.bytes.resize(ImageSize);
        for (std::size_t i = found; i < ImageSize; ++i) {
            built.bytes[i] = built.bytes[i % found];
        }
        built.objectHeader = ImageSize - 4096 + 8;
        built.nameHeader = ImageSize - 2048 + 8;
        testing_support::PlantPattern(built.bytes.data() + built.objectHeader, game::ObjectTablePattern,
                                      0x11);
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
    }();
    return image;
}

template <typename Scan>
void RunScan(benchmark::State& state, Scan scan) {
    const Image& image = TheImage();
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
    const Image& image = TheImage();
    RunScan(state, [&](const game::HeaderPattern& pattern) {
        return reference::ByteScan(image.bytes, pattern).value_or(0);
    });
}

void BM_Memchr(benchmark::State& state) {
    const Image& image = TheImage();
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

void BM_ScanImage(benchmark::State& state) {
    const Image& image = TheImage();
    const auto base = reinterpret_cast<std::uintptr_t>(image.bytes.data());
    RunScan(state, [&](const game::HeaderPattern& pattern) {
        const std::uintptr_t at = game::ScanRegion(base, image.bytes.size(), pattern);
        return at == 0 ? 0 : at - base;
    });
}

}  // namespace

BENCHMARK(BM_ScanByteByByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memchr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanImage)->Unit(benchmark::kMillisecond);
