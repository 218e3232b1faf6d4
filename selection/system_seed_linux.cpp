// The seed from the kernel. libstdc++'s default device takes the CPU's random instruction where the
// CPU has one; named, the device file is the kernel's own source.

#include <random>

#include "selection/random_item_choice.hpp"

namespace selection {

std::uint32_t systemSeed() {
    std::random_device source("/dev/urandom");
    return source();
}

}  // namespace selection
