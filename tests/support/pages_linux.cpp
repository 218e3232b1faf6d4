/*
 * Maps one block of anonymous memory and changes the access of single pages inside it through the
 * kernel's mapping calls. The constructor records the size before it maps, since both the fill and
 * the final unmapping cover that whole range. Per-page protection goes through the same free
 * function that serves memory mapped elsewhere, and any refused call except the destructor's
 * becomes an exception.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "tests/support/pages.hpp"

namespace testing_support {

Pages::Pages(std::size_t count) : size_(count * PageSize()) {
    void* memory = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A count of 0 ends here too, because mmap refuses a zero length.
    if (memory == MAP_FAILED) {
        throw std::runtime_error("mmap failed");
    }
    base_ = static_cast<std::byte*>(memory);
    std::memset(base_, 0xCC, size_);
}

Pages::~Pages() {
    munmap(base_, size_);
}

std::size_t Pages::PageSize() {
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void ProtectPages(std::uintptr_t begin, std::size_t bytes, Access access) {
    const int protection = access == Access::None   ? PROT_NONE
                           : access == Access::Read ? PROT_READ
                                                    : PROT_READ | PROT_WRITE;
    // mprotect fails on a begin that is not page-aligned.
    if (mprotect(reinterpret_cast<void*>(begin), bytes, protection) != 0) {
        throw std::runtime_error("mprotect failed");
    }
}

void Pages::protect(std::size_t index, Access access) const {
    ProtectPages(address(index), PageSize(), access);
}

void Pages::release(std::size_t index) const {
    // The destructor's munmap of the whole range passes over the hole.
    if (munmap(page(index), PageSize()) != 0) {
        throw std::runtime_error("munmap failed");
    }
}

}  // namespace testing_support
