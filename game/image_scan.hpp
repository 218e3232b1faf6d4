#pragma once
// The search for a table's 16-byte array header in the game's loaded image.
//
// The patterns are kept one byte per 16-bit slot: an executable that links this code must never hold
// the 16 header bytes in a row, or the scan of its own image would find the constant first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace game {

// Character i governs byte i of a header: '?' leaves it free, 'x' pins it to the pattern's byte.
inline constexpr std::string_view HeaderMask = "??????xx??xxxxxx";

class HeaderPattern {
public:
    static constexpr std::size_t Length = 16;

    constexpr HeaderPattern(std::string_view mask, const std::uint8_t (&values)[Length]) : slots_{} {
        for (std::size_t i = 0; i < Length; ++i) {
            slots_[i] = static_cast<std::uint16_t>(values[i] | (mask[i] == '?' ? 0 : FixedBit));
        }
        anchor_ = RarestFixedByte();
    }

    constexpr bool fixed(std::size_t i) const { return (slots_[i] & FixedBit) != 0; }
    constexpr std::uint8_t value(std::size_t i) const { return static_cast<std::uint8_t>(slots_[i] & 0xFF); }
    // The fixed byte the scan looks for first; Length when no byte is fixed.
    constexpr std::size_t anchor() const { return anchor_; }

private:
    static constexpr std::uint16_t FixedBit = 0x100;

    // Coarse frequency of a byte value in machine code and data: 0 is everywhere, small values,
    // 0xFF and the REX prefixes and commonest opcodes are frequent, the rest rare.
    static constexpr int Commonness(std::uint8_t byte) {
        if (byte == 0x00) {
            return 3;
        }
        if (byte < 0x10 || byte == 0xFF || (byte >= 0x40 && byte <= 0x4F) || byte == 0x89 || byte == 0x8B ||
            byte == 0xE8 || byte == 0xCC) {
            return 2;
        }
        return 1;
    }

    constexpr std::size_t RarestFixedByte() const {
        std::size_t best = Length;
        for (std::size_t i = 0; i < Length; ++i) {
            if (fixed(i) && (best == Length || Commonness(value(i)) < Commonness(value(best)))) {
                best = i;
            }
        }
        return best;
    }

    std::array<std::uint16_t, Length> slots_;
    std::size_t anchor_ = Length;
};

// The headers of the supported build: object count 0x2xxxx, capacity 189766; name count 0x1xxxx,
// capacity 140597; element arrays below 2^48.
extern const HeaderPattern ObjectTablePattern;
extern const HeaderPattern NameTablePattern;

// Offset of the first place in `bytes` where 16 bytes match the pattern, lowest offset first; a match
// lies wholly inside `bytes`. Nullopt when there is none.
std::optional<std::size_t> FindHeader(std::span<const std::byte> bytes, const HeaderPattern& pattern);

// Address of the first match in the readable parts of [begin, begin + size); a match never spans an
// unreadable hole. 0 when there is none.
std::uintptr_t ScanRegion(std::uintptr_t begin, std::size_t size, const HeaderPattern& pattern);

// ScanRegion over the loaded image of the module based at `moduleBase`. 0 for a null base, a base that
// is no module, or when the pattern occurs nowhere in the readable part of the image.
std::uintptr_t ScanImage(std::uintptr_t moduleBase, const HeaderPattern& pattern);

}  // namespace game
