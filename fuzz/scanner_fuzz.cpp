// The header scan over the fuzzer's bytes as an image, against the byte-by-byte algorithm: both
// tables' patterns over the whole input, and a pattern of the input's own making over the rest.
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

void Compare(std::span<const std::byte> image, const HeaderPattern& pattern, const char* which) {
    const std::optional<std::size_t> fast = game::FindHeader(image, pattern);
    const std::optional<std::size_t> reference = reference::ByteScan(image, pattern);
    if (fast != reference) {
        std::fprintf(stderr, "%s pattern over %zu bytes: the scan finds %lld, byte by byte %lld (-1: none)\n",
                     which, image.size(), Shown(fast), Shown(reference));
        std::abort();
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
