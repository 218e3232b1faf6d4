// The generator's seed comes from the kernel's random source, which the library reads through its
// device file. libstdc++'s default device would take the CPU's instruction instead and open nothing.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <string>
#include <vector>

#include "selection/random_item_choice.hpp"

namespace {

std::atomic<bool> Watching{false};
std::vector<std::string> Opened;

}  // namespace

// Every open() of this process comes here first (the program's own definition comes before the C
// library's) and goes on to the kernel unchanged.
extern "C" __attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (Watching) {
        Opened.emplace_back(path);
    }
    return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

namespace {

TEST(SystemSeed, ComesFromTheKernelsRandomDevice) {
    Watching = true;
    const std::shared_ptr<std::mt19937> generator = CreateRandomGenerator();
    Watching = false;
    EXPECT_THAT(Opened, ::testing::Contains("/dev/urandom"));
    // Seeded, not left at the default seed (equal only once in 2^32 runs).
    EXPECT_NE(*generator, std::mt19937());
}

}  // namespace
