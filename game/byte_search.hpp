#pragma once
// The first byte of a value in a range of the game's image.
//
// Reads of game memory are not checked by the sanitizers. The game's memory is not ours: the image
// holds our own instrumented globals, whose redzones AddressSanitizer would report, and parts of it
// have no ThreadSanitizer shadow. So the functions that read the image themselves carry
// BRAWLMIX_READS_FOREIGN_MEMORY, and in a sanitizer build FindByte is a plain loop instead of memchr,
// which the sanitizers intercept and check byte by byte. A fuzz build (libFuzzer's coverage
// instrumentation) is the exception: its images are the fuzzer's own buffers, where the checks are
// the point.
#if defined(__has_feature)
#define BRAWLMIX_HAS_FEATURE(feature) __has_feature(feature)
#else
#define BRAWLMIX_HAS_FEATURE(feature) 0
#endif

#if (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) ||                      \
     BRAWLMIX_HAS_FEATURE(address_sanitizer) || BRAWLMIX_HAS_FEATURE(thread_sanitizer)) && \
    !BRAWLMIX_HAS_FEATURE(coverage_sanitizer)
#define BRAWLMIX_FOREIGN_READS_UNCHECKED 1
#if defined(_MSC_VER) && !defined(__clang__)
// MSVC has AddressSanitizer only, and its own spelling.
#define BRAWLMIX_READS_FOREIGN_MEMORY __declspec(no_sanitize_address)
#else
#define BRAWLMIX_READS_FOREIGN_MEMORY __attribute__((no_sanitize("address", "thread")))
#endif
#else
#define BRAWLMIX_FOREIGN_READS_UNCHECKED 0
#define BRAWLMIX_READS_FOREIGN_MEMORY
#endif

#include <cstddef>

namespace game {

// The first byte equal to `value` in [from, from + size), or null.
const unsigned char* FindByte(const unsigned char* from, std::size_t size, unsigned char value);

}  // namespace game
