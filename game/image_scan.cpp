#include "game/image_scan.hpp"

#include <cstring>

#include "game/byte_search.hpp"
#include "game/image.hpp"

namespace game {

constinit const HeaderPattern ObjectTablePattern{
    HeaderMask,
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x46, 0xE5, 0x02, 0x00}};
constinit const HeaderPattern NameTablePattern{
    HeaderMask,
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x35, 0x25, 0x02, 0x00}};

namespace {

// The pattern as two masked 8-byte words. Built per scan, on the stack: a copy in static memory would
// hold the header bytes in a row.
struct Words {
    std::uint64_t mask[2] = {0, 0};
    std::uint64_t value[2] = {0, 0};

    explicit Words(const HeaderPattern& pattern) {
        for (std::size_t i = 0; i < HeaderPattern::Length; ++i) {
            if (pattern.fixed(i)) {
                const unsigned shift = 8 * (i % 8);
                mask[i / 8] |= std::uint64_t{0xFF} << shift;
                value[i / 8] |= std::uint64_t{pattern.value(i)} << shift;
            }
        }
    }

    BRAWLMIX_READS_FOREIGN_MEMORY bool match(const unsigned char* candidate) const {
        std::uint64_t low;
        std::uint64_t high;
        std::memcpy(&low, candidate, 8);
        std::memcpy(&high, candidate + 8, 8);
        return ((low & mask[0]) == value[0]) & ((high & mask[1]) == value[1]);
    }
};

}  // namespace

std::optional<std::size_t> FindHeader(std::span<const std::byte> bytes, const HeaderPattern& pattern) {
    constexpr std::size_t length = HeaderPattern::Length;
    if (bytes.size() < length) {
        return std::nullopt;
    }
    const std::size_t anchor = pattern.anchor();
    if (anchor == length) {
        return 0;  // nothing pinned: the first 16 bytes match
    }
    const auto* base = reinterpret_cast<const unsigned char*>(bytes.data());
    const Words words(pattern);
    const unsigned char rare = pattern.value(anchor);
    // Candidates start at 0 .. size - 16; their anchor bytes lie at anchor .. size - 16 + anchor.
    const unsigned char* cursor = base + anchor;
    const unsigned char* const last = base + (bytes.size() - length) + anchor;
    while (cursor <= last) {
        const unsigned char* hit = FindByte(cursor, static_cast<std::size_t>(last - cursor) + 1, rare);
        if (hit == nullptr) {
            return std::nullopt;
        }
        const unsigned char* candidate = hit - anchor;
        if (words.match(candidate)) {
            return static_cast<std::size_t>(candidate - base);
        }
        cursor = hit + 1;
    }
    return std::nullopt;
}

std::uintptr_t ScanRegion(std::uintptr_t begin, std::size_t size, const HeaderPattern& pattern) {
    for (const AddressRange& range : ReadableRanges(begin, begin + size)) {
        const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(range.begin),
                                               range.end - range.begin);
        if (const auto offset = FindHeader(bytes, pattern)) {
            return range.begin + *offset;
        }
    }
    return 0;
}

std::uintptr_t ScanImage(std::uintptr_t moduleBase, const HeaderPattern& pattern) {
    if (moduleBase == 0) {
        return 0;
    }
    return ScanRegion(moduleBase, ModuleImageSize(moduleBase), pattern);
}

}  // namespace game
