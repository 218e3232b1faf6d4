#pragma once
// Typed loads and stores at game addresses. Game memory is foreign: every access goes through these,
// byte-wise copies that need no alignment and never alias our own objects.

#include <xmmintrin.h>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace game {

template <typename T>
T Read(std::uintptr_t address) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof(T));
    return value;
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
