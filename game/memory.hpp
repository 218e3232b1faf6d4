#pragma once
// Typed loads and stores at game addresses. Game memory is foreign: the plugin reaches the game's
// structures through these, byte-wise copies that need no alignment and never alias our own objects.
// The one exception is the header scan, which reads the image wholesale (see below).

#include <xmmintrin.h>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Reads that the sanitizers do not check, for the header scan's readers of the image alone (Words::match
// in image_scan.cpp, the block filters of pair_filter.cpp). The image is not ours: it holds our own
// instrumented globals, whose redzones AddressSanitizer would report, and parts of it have no
// ThreadSanitizer shadow. Read<T> and Write<T> stay checked: they reach only structures found through
// the tables, which in the tests are the simulated game's memory, where a read out of place is a fault.
// A fuzz build (libFuzzer's coverage instrumentation) checks the scan too: its images are the fuzzer's
// own buffers, where the checks are the point.
#if defined(__has_feature)
#define BRAWLMIX_HAS_FEATURE(feature) __has_feature(feature)
#else
#define BRAWLMIX_HAS_FEATURE(feature) 0
#endif

#if (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) ||                      \
     BRAWLMIX_HAS_FEATURE(address_sanitizer) || BRAWLMIX_HAS_FEATURE(thread_sanitizer)) && \
    !BRAWLMIX_HAS_FEATURE(coverage_sanitizer)
#if defined(_MSC_VER) && !defined(__clang__)
// MSVC has AddressSanitizer only, and its own spelling.
#define BRAWLMIX_READS_FOREIGN_MEMORY __declspec(no_sanitize_address)
#else
#define BRAWLMIX_READS_FOREIGN_MEMORY __attribute__((no_sanitize("address", "thread")))
#endif
#else
#define BRAWLMIX_READS_FOREIGN_MEMORY
#endif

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
