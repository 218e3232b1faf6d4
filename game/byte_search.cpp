/*
 * Finds the first matching byte in a range with one of two bodies, chosen at compile time.
 */
#include "game/byte_search.hpp"

#include <cstring>

namespace game {

#if BRAWLMIX_FOREIGN_READS_UNCHECKED
BRAWLMIX_READS_FOREIGN_MEMORY const unsigned char* FindByte(const unsigned char* from, std::size_t size,
                                                            unsigned char value) {
    // The attribute covers only reads made in this body, so the scan calls no helper.
    for (const unsigned char* const end = from + size; from != end; ++from) {
        if (*from == value) {
            return from;
        }
    }
    return nullptr;
}
#else
const unsigned char* FindByte(const unsigned char* from, std::size_t size, unsigned char value) {
    // A size of 0 gives null, as in the loop.
    return static_cast<const unsigned char*>(std::memchr(from, value, size));
}
#endif

}  // namespace game
