// The seed from the system's source. The default device of MinGW's runtime (rand_s) and of MSVC's
// already draws from it, and MinGW's runtime accepts no device name.

#include <random>

#include "selection/random_item_choice.hpp"

std::uint32_t SystemSeed() {
    std::random_device source;
    return source();
}
