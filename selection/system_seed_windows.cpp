// The seed from the system's source. The default device of MinGW's runtime (rand_s) and of MSVC's
// already draws from it; MinGW's runtime refuses a device file's name.

#include "selection/random_item_choice.hpp"

namespace selection {

namespace {

constexpr SeedSource Sources[] = {&defaultDeviceSeed};

}  // namespace

std::span<const SeedSource> systemSeedSources() {
    return Sources;
}

}  // namespace selection
