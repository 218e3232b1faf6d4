#pragma once
// The compiler attributes of the game-access layer, each spelt once for every compiler that builds it.

// Whether the compiler knows `feature`: GCC answers through its own macros instead.
#if defined(__has_feature)
#define BRAWLMIX_HAS_FEATURE(feature) __has_feature(feature)
#else
#define BRAWLMIX_HAS_FEATURE(feature) 0
#endif

// Inlined into each path's function, so that the path's own vector code is inlined in turn.
#if defined(__GNUC__) || defined(__clang__)
#define BRAWLMIX_INLINE __attribute__((always_inline))
#else
#define BRAWLMIX_INLINE
#endif

// Code compiled for AVX2 inside a file built for the baseline, run only where CpuHasAvx2.
#if defined(__GNUC__) || defined(__clang__)
#define BRAWLMIX_AVX2 __attribute__((target("avx2")))
#else
#define BRAWLMIX_AVX2
#endif

// Reads that the sanitizers do not check, for the header scan's readers of the image alone (Words::match
// in image_scan.cpp, the block filters of pair_filter.cpp) and the shape search's reads of what its
// candidates point at. The image is not ours: it holds our own instrumented globals, whose redzones
// AddressSanitizer would report, and parts of it have no ThreadSanitizer shadow; a candidate's pointers
// may lead into memory a sanitizer keeps to itself. The checked reads reach only structures found
// through the tables, which in the tests are the simulated game's memory, where a read out of place is a
// fault. A fuzz build (libFuzzer's coverage instrumentation) checks the scan too: its images are the
// fuzzer's own buffers, where the checks are the point.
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
