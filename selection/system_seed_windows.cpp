// The seed from the system's source. The default device of MinGW's runtime (rand_s) and of MSVC's
// already draws from it; MinGW's runtime refuses a device file's name.

#include <random>

#include "selection/random_item_choice.hpp"

namespace selection {

std::uint32_t systemSeed() {
    std::random_device source;
    return source();
}

}  // namespace selection
