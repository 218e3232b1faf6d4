#include "game/byte_search.hpp"

#include <cstring>

namespace game {

const unsigned char* FindByte(const unsigned char* from, std::size_t size, unsigned char value) {
    return static_cast<const unsigned char*>(std::memchr(from, value, size));
}

}  // namespace game
