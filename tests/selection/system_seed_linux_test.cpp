// The generator's seed comes from the kernel's random source, which the library reads through its
// device file. libstdc++'s default device would take the CPU's instruction instead and open nothing;
// it stands in when the file cannot be opened, and the load goes on.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/match/match.hpp"
#include "selection/random_item_choice.hpp"

namespace {

std::atomic<bool> Watching{false};
std::vector<std::string> Opened;
// While set, opening the kernel's random device fails as in a sandbox that hides it.
std::atomic<bool> HideRandomDevice{false};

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
    if (HideRandomDevice && std::string_view(path) == "/dev/urandom") {
        errno = ENOENT;
        return -1;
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
    const std::shared_ptr<std::mt19937> generator = selection::createRandomGenerator().generator;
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
        const std::uint32_t drawn = selection::systemSeedSources().front()();
        const std::shared_ptr<std::mt19937> generator = selection::createRandomGenerator().generator;
        Feeding = false;
        RandomDevice = -1;
        EXPECT_EQ(drawn, seed);
        EXPECT_EQ(*generator, std::mt19937(seed));
    }
}

TEST(SystemSeed, WithoutTheDeviceFileComesFromTheDefaultDeviceAndTheLoadGoesOn) {
    HideRandomDevice = true;
    EXPECT_THROW(std::random_device("/dev/urandom"), std::exception);
    const selection::CreatedGenerator created = selection::createRandomGenerator();
    EXPECT_NE(*created.generator, std::mt19937());

    // The real module, loaded the host's way: its load does not end the process.
    sandbox::MatchOptions options;
    options.modulePath = BRAWLMIX_MODULE_PATH;
    options.world.size = sandbox::WorldSize::Small;
    sandbox::Match match(std::move(options));
    ASSERT_TRUE(match.load());
    HideRandomDevice = false;
    EXPECT_EQ(match.loadOutcome(), game::TableStatus::Verified);
    // The default device (the CPU's instruction, or the kernel's call) served: nothing to say. On a
    // CPU without the instruction it may open the same file, and the clock serves, as one line says.
    const std::vector<std::string> said =
        created.seededFromClock
            ? std::vector<std::string>{"(onLoad) Warning: the system's random source could not be read; items "
                                       "are drawn from a clock seed"}
            : std::vector<std::string>{};
    EXPECT_EQ(match.loadConsole(), said);
    ASSERT_TRUE(match.setItem(selection::TeamSide::Blue, 8, true));
    EXPECT_EQ(match.grant(0), "BallFreeze");
}

}  // namespace
