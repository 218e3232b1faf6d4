#pragma once
// The first byte of a value in a range of the game's image. The image is foreign memory: a sanitizer
// build, which checks reads against our own memory, gets a search it does not check.
//
// Functions that read the image themselves carry this attribute.
#if defined(__GNUC__) || defined(__clang__)
#define BRAWLMIX_READS_FOREIGN_MEMORY __attribute__((no_sanitize("address", "thread")))
#else
#define BRAWLMIX_READS_FOREIGN_MEMORY
#endif

#include <cstddef>

namespace game {

// The first byte equal to `value` in [from, from + size), or null.
const unsigned char* FindByte(const unsigned char* from, std::size_t size, unsigned char value);

}  // namespace game
