#pragma once
// The first byte of a value in a range of the game's image. The image is foreign memory: a sanitizer
// build, which checks reads against our own memory, gets a search it does not check.
//
// Functions that read the image themselves carry this attribute. A fuzz build defines
// BRAWLMIX_CHECK_FOREIGN_READS: its images are the fuzzer's own buffers, where every read is checked.
#if (defined(__GNUC__) || defined(__clang__)) && !defined(BRAWLMIX_CHECK_FOREIGN_READS)
#define BRAWLMIX_READS_FOREIGN_MEMORY __attribute__((no_sanitize("address", "thread")))
#else
#define BRAWLMIX_READS_FOREIGN_MEMORY
#endif

#include <cstddef>

namespace game {

// The first byte equal to `value` in [from, from + size), or null.
const unsigned char* FindByte(const unsigned char* from, std::size_t size, unsigned char value);

}  // namespace game
