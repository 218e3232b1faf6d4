// The seed from the kernel. libstdc++'s default device takes the CPU's random instruction where the
// CPU has one; named, the device file is the kernel's own source. The default device stands in when
// the file cannot be opened.

#include <random>

#include "selection/random_item_choice.hpp"

namespace selection {

namespace {

std::uint32_t kernelDeviceSeed() {
    std::random_device source("/dev/urandom");
    return source();
}

constexpr SeedSource Sources[] = {&kernelDeviceSeed, &defaultDeviceSeed};

}  // namespace

std::span<const SeedSource> systemSeedSources() {
    return Sources;
}

}  // namespace selection
