#pragma once
// Typed loads and stores at game addresses: byte-wise copies that need no alignment and never alias our
// own objects. Only the header scan reads the game's image wholesale.

#include <xmmintrin.h>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "game/attributes.hpp"

namespace game {

// Checked: the sanitizers see the read. Unchecked: they do not (BRAWLMIX_READS_FOREIGN_MEMORY), for
// reads bounded by the readable memory first that may still land where a sanitizer keeps to itself.
enum class ReadCheck { Checked, Unchecked };

namespace detail {

template <typename T>
BRAWLMIX_READS_FOREIGN_MEMORY T ReadUnchecked(std::uintptr_t address) {
    T value;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof(T));
    return value;
}

}  // namespace detail

template <typename T, ReadCheck check = ReadCheck::Checked>
T Read(std::uintptr_t address) {
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (check == ReadCheck::Unchecked) {
        return detail::ReadUnchecked<T>(address);
    } else {
        T value;
        std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof(T));
        return value;
    }
}

template <typename T>
void Write(std::uintptr_t address, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(reinterpret_cast<void*>(address), &value, sizeof(T));
}

// A hint that `address` will be read soon; it never faults, whatever the address.
inline void Prefetch(std::uintptr_t address) {
    _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0);
}

}  // namespace game
