// The header scan over the fuzzer's bytes as an image, against the byte-by-byte algorithm, on each vector
// path this CPU runs: both tables' patterns over the whole input, alone and in one pass, and a pattern of
// the input's own making over the rest, alone and in one pass with the object table's.
//
// A made pattern takes the first 18 bytes: two bytes of mask (bit i set pins byte i) and the 16
// pattern bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "game/image_scan.hpp"
#include "tests/support/byte_scan_reference.hpp"

namespace {

using game::HeaderPattern;

constexpr std::size_t MadePatternBytes = 2 + HeaderPattern::Length;

long long Shown(const std::optional<std::size_t>& offset) {
    return offset ? static_cast<long long>(*offset) : -1;
}

void Fail(const char* which, std::size_t size, game::ScanPath path, const std::optional<std::size_t>& fast,
          const std::optional<std::size_t>& reference) {
    std::fprintf(stderr, "%s pattern over %zu bytes, %s: the scan finds %lld, byte by byte %lld (-1: none)\n",
                 which, size, path == game::ScanPath::Avx2 ? "AVX2" : "SSE2", Shown(fast), Shown(reference));
    std::abort();
}

void Compare(std::span<const std::byte> image, const HeaderPattern& pattern, const char* which) {
    const std::optional<std::size_t> reference = reference::ByteScan(image, pattern);
    const std::optional<std::size_t> objects = reference::ByteScan(image, game::ObjectTablePattern);
    for (const game::ScanPath path : {game::ScanPath::Sse2, game::ScanPath::Avx2}) {
        if (!game::CpuSupports(path)) {
            continue;
        }
        if (const auto fast = game::FindHeader(image, pattern, path); fast != reference) {
            Fail(which, image.size(), path, fast, reference);
        }
        const auto both = game::FindHeaders(image, game::ObjectTablePattern, pattern, path);
        if (both[0] != objects) {
            Fail("the object table's (in one pass)", image.size(), path, both[0], objects);
        }
        if (both[1] != reference) {
            Fail(which, image.size(), path, both[1], reference);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> image(reinterpret_cast<const std::byte*>(data), size);
    Compare(image, game::ObjectTablePattern, "the object table's");
    Compare(image, game::NameTablePattern, "the name table's");
    if (size >= MadePatternBytes) {
        const unsigned pinned = data[0] | unsigned{data[1]} << 8;
        std::string mask(HeaderPattern::Length, '?');
        std::uint8_t values[HeaderPattern::Length];
        for (std::size_t i = 0; i < HeaderPattern::Length; ++i) {
            mask[i] = (pinned >> i & 1) != 0 ? 'x' : '?';
            values[i] = data[2 + i];
        }
        Compare(image.subspan(MadePatternBytes), HeaderPattern(mask, values), "a made");
    }
    return 0;
}
