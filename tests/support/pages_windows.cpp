/*
 * Reserves and commits one block of pages, then protects or decommits single pages within it. Size
 * and base are set once by the constructor, and every page address is derived from them. Failed
 * system calls surface as exceptions, except in the destructor.
 */
#include <windows.h>

#include <cstring>
#include <stdexcept>

#include "tests/support/pages.hpp"

namespace testing_support {

Pages::Pages(std::size_t count) : size_(count * PageSize()) {
    void* memory = VirtualAlloc(nullptr, size_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (memory == nullptr) {
        throw std::runtime_error("VirtualAlloc failed");
    }
    base_ = static_cast<std::byte*>(memory);
    std::memset(base_, 0xCC, size_);
}

Pages::~Pages() {
    // MEM_RELEASE demands the original base address and a size of 0; it frees the whole
    // reservation, including pages already decommitted.
    VirtualFree(base_, 0, MEM_RELEASE);
}

std::size_t Pages::PageSize() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwPageSize;
}

void ProtectPages(std::uintptr_t begin, std::size_t bytes, Access access) {
    const DWORD protection = access == Access::None   ? PAGE_NOACCESS
                             : access == Access::Read ? PAGE_READONLY
                                                      : PAGE_READWRITE;
    DWORD previous = 0;
    // VirtualProtect fails without a place to store the old protection, so it is received even
    // though nothing reads it.
    if (!VirtualProtect(reinterpret_cast<void*>(begin), bytes, protection, &previous)) {
        throw std::runtime_error("VirtualProtect failed");
    }
}

void Pages::protect(std::size_t index, Access access) const {
    ProtectPages(address(index), PageSize(), access);
}

void Pages::release(std::size_t index) const {
    // Decommitting keeps the address range reserved, so no later allocation can land in the hole.
    if (!VirtualFree(page(index), PageSize(), MEM_DECOMMIT)) {
        throw std::runtime_error("VirtualFree failed");
    }
}

}  // namespace testing_support
