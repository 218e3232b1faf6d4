#pragma once
// The cheap tests of the search by shape, written plainly: every 8-aligned address of the bytes in
// turn, the header's fields read at their offsets (data at 0, count at 8, capacity at 12).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace reference {

inline std::vector<std::size_t> ShapedHeaders(std::span<const std::byte> bytes) {
    std::vector<std::size_t> found;
    const auto base = reinterpret_cast<std::uintptr_t>(bytes.data());
    for (std::size_t offset = 0; offset + 16 <= bytes.size(); ++offset) {
        if ((base + offset) % 8 != 0) {
            continue;
        }
        std::uint64_t data = 0;
        std::int32_t count = 0;
        std::int32_t capacity = 0;
        std::memcpy(&data, bytes.data() + offset, 8);
        std::memcpy(&count, bytes.data() + offset + 8, 4);
        std::memcpy(&capacity, bytes.data() + offset + 12, 4);
        const bool dataFits = data != 0 && data % 8 == 0 && data < 0x1000000000000ull;
        const bool countFits = count > 0 && count < capacity;
        const bool capacityFits = capacity >= 4096 && capacity <= 16777216;
        if (dataFits && countFits && capacityFits) {
            found.push_back(offset);
        }
    }
    return found;
}

}  // namespace reference
