// The generator's seed comes from std::random_device. Older MinGW runtimes gave the same fixed
// sequence in every process; this one must reach the system's random source.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

std::vector<unsigned> Draw(std::random_device& device, std::size_t count) {
    std::vector<unsigned> values;
    for (std::size_t i = 0; i < count; ++i) {
        values.push_back(device());
    }
    return values;
}

TEST(RandomDevice, YieldsVaryingValues) {
    std::random_device device;
    const std::vector<unsigned> values = Draw(device, 64);
    const std::set<unsigned> distinct(values.begin(), values.end());
    // 64 draws of 32 bits from a real source all but never repeat.
    EXPECT_GE(distinct.size(), 60u);
}

TEST(RandomDevice, TwoDevicesDoNotRepeatEachOther) {
    // A fixed-sequence source would start every device, and every process, at the same values.
    std::random_device first;
    std::random_device second;
    EXPECT_NE(Draw(first, 8), Draw(second, 8));
}

}  // namespace
