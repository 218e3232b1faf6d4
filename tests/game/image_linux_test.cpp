// Readability on Linux: the kernel's map of the process read line by line, whatever the lines hold.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/image.hpp"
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

}  // namespace
