// Readability on Linux: the kernel's map of the process read line by line, whatever the lines hold.

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/image.hpp"
#include "game/readable_memory.hpp"
#include "tests/support/mappings.hpp"
#include "tests/support/pages.hpp"

namespace {

using testing_support::Access;
using testing_support::Pages;

// A file of one page under a path of about `length` characters, mapped read-only over page 1 of
// `pages`: its line in the map carries the whole path.
class LongPathMapping {
public:
    LongPathMapping(const Pages& pages, std::size_t length) {
        folder_ = std::filesystem::temp_directory_path() / ("brawlmix-maps-" + std::to_string(::getpid()));
        std::filesystem::path file = folder_;
        while (file.native().size() + 201 < length) {
            file /= std::string(200, 'd');
        }
        std::filesystem::create_directories(file);
        file /= std::string(std::max<std::size_t>(1, length - file.native().size() - 1), 'f');
        std::ofstream(file) << std::string(Pages::PageSize(), 'x');
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0) << file;
        mapped_ = ::mmap(pages.page(1), Pages::PageSize(), PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0);
        EXPECT_NE(mapped_, MAP_FAILED);
        ::close(fd);
    }
    ~LongPathMapping() { std::filesystem::remove_all(folder_); }

private:
    std::filesystem::path folder_;
    void* mapped_ = nullptr;
};

TEST(LinuxImage, ALineAfterALongPathIsReadAsWell) {
    // Paths shorter and longer than what one read of the map brings, so that the lines fall apart
    // at different places.
    for (const std::size_t length : {100u, 1000u, 1100u, 2100u, 4000u}) {
        SCOPED_TRACE(length);
        // Page 0 is the mapping's neighbour, readable; 1 the file; 2 unreadable; 3 readable again.
        Pages pages(4);
        pages.protect(2, Access::None);
        const LongPathMapping file(pages, length);
        EXPECT_EQ(game::ReadableRanges(pages.address(0), pages.address(0) + pages.size()),
                  (std::vector<game::AddressRange>{{pages.address(0), pages.address(2)},
                                                   {pages.address(3), pages.address(0) + pages.size()}}));
    }
}

TEST(LinuxImage, AMappingPastItsFilesEndIsNotReadableThereThoughTheMapSaysSo) {
    // Two pages of a one-page file: reading the second would end the process with SIGBUS.
    Pages pages(4);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("brawlmix-short-" + std::to_string(::getpid()));
    std::ofstream(file) << std::string(Pages::PageSize(), 'x');
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << file;
    ASSERT_NE(::mmap(pages.page(1), 2 * Pages::PageSize(), PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0),
              MAP_FAILED);
    ::close(fd);
    std::filesystem::remove(file);

    EXPECT_EQ(game::ReadableRanges(pages.address(0), pages.address(0) + pages.size()),
              (std::vector<game::AddressRange>{{pages.address(0), pages.address(0) + pages.size()}}));
    EXPECT_EQ(game::ReadableMemory::Live(testing_support::OpenMappings())
                  .readableFrom(pages.address(0), pages.size()),
              2 * Pages::PageSize());
    EXPECT_FALSE(game::ReadableMemory::Live(testing_support::OpenMappings()).holds(pages.address(2) + 8, 8));
    EXPECT_TRUE(game::ReadableMemory::Live(testing_support::OpenMappings()).holds(pages.address(3), 8));
}

// A filter of system calls on this thread only that refuses the kernel's query of mappings, and its
// copy between processes too if `copies`, with `error`, as a sandbox may.
bool RefuseQueries(int error, bool copies) {
    const unsigned copyCall = copies ? SYS_process_vm_readv : SYS_ioctl;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, copyCall, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_ioctl, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST(LinuxImage, WhereTheQueryOrTheCopyIsRefusedTheNextWayAnswers) {
    // Page 1 without access, 3 given back to the system.
    Pages pages(5);
    pages.protect(1, Access::None);
    pages.release(3);
    const std::size_t page = Pages::PageSize();
    for (const bool copies : {false, true}) {
        for (const int error : {ENOSYS, EPERM}) {
            SCOPED_TRACE(testing::Message() << "copies refused " << copies << ", error " << error);
            // The filter goes with the thread.
            std::thread([&] {
                ASSERT_TRUE(RefuseQueries(error, copies));
                char byte = 0;
                iovec local = {&byte, 1};
                iovec remote = {pages.page(0), 1};
                ASSERT_EQ(::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0), copies ? -1 : 1);

                const game::ReadableMemory live = game::ReadableMemory::Live(testing_support::OpenMappings());
                EXPECT_EQ(live.readableFrom(pages.address(0) + 8, 2 * page), page - 8);
                EXPECT_EQ(live.readableFrom(pages.address(1) + 8, 8), 0u);
                EXPECT_EQ(live.readableFrom(pages.address(2) + 16, 2 * page), page - 16);
                EXPECT_EQ(live.readableFrom(pages.address(3), 8), 0u);
                EXPECT_TRUE(live.holds(pages.address(4), page));
            }).join();
        }
    }
}

}  // namespace
