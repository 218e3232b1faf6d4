// The generator's seed comes from the kernel's random source, which the library reads through its
// device file. libstdc++'s default device would take the CPU's instruction instead and open nothing.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "selection/random_item_choice.hpp"

namespace {

std::atomic<bool> Watching{false};
std::vector<std::string> Opened;

// While set, what the kernel's random device yields: these four bytes, lowest first, over and over.
std::atomic<bool> Feeding{false};
std::atomic<std::uint32_t> Fed{0};
std::atomic<int> RandomDevice{-1};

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
    const int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
    if (Feeding && std::string_view(path) == "/dev/urandom") {
        RandomDevice = fd;
    }
    return fd;
}

// Every read() likewise; the random device's are answered from `Fed` while `Feeding`.
extern "C" __attribute__((visibility("default"))) ssize_t read(int fd, void* buffer, size_t count) {
    if (Feeding && fd >= 0 && fd == RandomDevice) {
        auto* bytes = static_cast<unsigned char*>(buffer);
        for (size_t i = 0; i < count; ++i) {
            bytes[i] = static_cast<unsigned char>(Fed >> (8 * (i % 4)));
        }
        return static_cast<ssize_t>(count);
    }
    return syscall(SYS_read, fd, buffer, count);
}

namespace {

TEST(SystemSeed, ComesFromTheKernelsRandomDevice) {
    Watching = true;
    const std::shared_ptr<std::mt19937> generator = selection::createRandomGenerator();
    Watching = false;
    EXPECT_THAT(Opened, ::testing::Contains("/dev/urandom"));
    // Seeded, not left at the default seed (equal only once in 2^32 runs).
    EXPECT_NE(*generator, std::mt19937());
}

// The generator starts from the whole value the source gave: seeds that differ only in their high
// half make different generators.
TEST(SystemSeed, TheGeneratorStartsFromTheWhole32BitValueOfTheSource) {
    for (const std::uint32_t seed : {0x9E3779B9u, 0x00010000u, 0xFFFF0000u, 0xFFFFFFFFu, 0x0000BEEFu}) {
        SCOPED_TRACE(seed);
        Fed = seed;
        Feeding = true;
        const std::uint32_t drawn = selection::systemSeed();
        const std::shared_ptr<std::mt19937> generator = selection::createRandomGenerator();
        Feeding = false;
        RandomDevice = -1;
        EXPECT_EQ(drawn, seed);
        EXPECT_EQ(*generator, std::mt19937(seed));
    }
}

}  // namespace
