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

    constexpr HeaderPattern(std::string_view mask, const std::uint8_t (&values)[Length]) : slots{} {
        for (std::size_t i = 0; i < Length; ++i) {
            slots[i] = static_cast<std::uint16_t>(values[i] | (mask[i] == '?' ? 0 : FixedBit));
        }
        anchorIndex = RarestFixedByte();
        partnerIndex = PartnerOfAnchor();
    }

    constexpr bool fixed(std::size_t i) const { return (slots[i] & FixedBit) != 0; }
    constexpr std::uint8_t value(std::size_t i) const { return static_cast<std::uint8_t>(slots[i] & 0xFF); }
    // The fixed byte the scan looks for first; Length when no byte is fixed.
    constexpr std::size_t anchor() const { return anchorIndex; }
    // The fixed byte the vector scan tests beside the anchor; Length when fewer than two are fixed.
    constexpr std::size_t partner() const { return partnerIndex; }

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

    // The rarest other fixed byte; among equally rare ones the nearest to the anchor (then the lower):
    // in machine code an adjacent pair of rare bytes is rarer than two bytes far apart.
    constexpr std::size_t PartnerOfAnchor() const {
        std::size_t best = Length;
        const auto distance = [&](std::size_t i) {
            return i < anchorIndex ? anchorIndex - i : i - anchorIndex;
        };
        for (std::size_t i = 0; i < Length; ++i) {
            if (!fixed(i) || i == anchorIndex) {
                continue;
            }
            if (best == Length || Commonness(value(i)) < Commonness(value(best)) ||
                (Commonness(value(i)) == Commonness(value(best)) && distance(i) < distance(best))) {
                best = i;
            }
        }
        return best;
    }

    std::array<std::uint16_t, Length> slots;
    std::size_t anchorIndex = Length;
    std::size_t partnerIndex = Length;
};

// The headers of the supported build: object count 0x2xxxx, capacity 189766; name count 0x1xxxx,
// capacity 140597; element arrays below 2^48.
extern const HeaderPattern ObjectTablePattern;
extern const HeaderPattern NameTablePattern;

// How the scan picks candidates: AVX2, or SSE2, which every x86-64 CPU has. Every path gives the
// same results.
enum class ScanPath { Sse2, Avx2 };

// Whether this CPU and its system support the path.
bool CpuSupports(ScanPath path);
// The fastest path that runs here: the scan's own choice.
ScanPath FastestScanPath();

// Each pattern's first match in the readable parts of the image based at `moduleBase`, in one pass.
// 0 for a null base, no module there, or a pattern that occurs nowhere in the readable part of the image.
std::array<std::uintptr_t, 2> ScanImage(std::uintptr_t moduleBase, const HeaderPattern& first,
                                        const HeaderPattern& second);

// ScanImage over the readable parts of [begin, begin + size).
std::array<std::uintptr_t, 2> ScanRegion(std::uintptr_t begin, std::size_t size, const HeaderPattern& first,
                                         const HeaderPattern& second);

// For the tests, the fuzz targets and the benchmarks, which check and time the scan piece by piece:

// ScanRegion of one pattern.
std::uintptr_t ScanRegion(std::uintptr_t begin, std::size_t size, const HeaderPattern& pattern);

// Offset of the first place in `bytes` where 16 bytes match the pattern, lowest offset first; a match
// lies wholly inside `bytes`. Nullopt when there is none. `path` must be one the CPU supports.
std::optional<std::size_t> FindHeader(std::span<const std::byte> bytes, const HeaderPattern& pattern,
                                      ScanPath path = FastestScanPath());

// FindHeader of each pattern, both looked for in one pass over `bytes`.
std::array<std::optional<std::size_t>, 2> FindHeaders(std::span<const std::byte> bytes,
                                                      const HeaderPattern& first, const HeaderPattern& second,
                                                      ScanPath path = FastestScanPath());

}  // namespace game
