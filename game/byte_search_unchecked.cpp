// For sanitizer builds: the image holds our own instrumented globals, and the sanitizers' memchr
// checks every byte it reads (AddressSanitizer reports the globals' redzones, ThreadSanitizer has
// no shadow for parts of the image).

#include "game/byte_search.hpp"

namespace game {

BRAWLMIX_READS_FOREIGN_MEMORY const unsigned char* FindByte(const unsigned char* from, std::size_t size,
                                                            unsigned char value) {
    for (const unsigned char* const end = from + size; from != end; ++from) {
        if (*from == value) {
            return from;
        }
    }
    return nullptr;
}

}  // namespace game
