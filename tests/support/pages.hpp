#pragma once
// Whole pages of fresh memory whose access the test sets page by page: for holes in an image and for
// reads that must stop before a page they may not touch.

#include <cstddef>
#include <cstdint>

namespace testing_support {

enum class Access { None, Read, ReadWrite };

// Sets the access of the whole pages in [begin, begin + bytes), which must start on a page: for
// pages of memory the test did not map itself, such as a buffer inside the executable's own image.
void ProtectPages(std::uintptr_t begin, std::size_t bytes, Access access);

class Pages {
public:
    // `count` pages, readable and writable, filled with 0xCC.
    explicit Pages(std::size_t count);
    ~Pages();
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    static std::size_t PageSize();
    std::byte* page(std::size_t index) const { return base_ + index * PageSize(); }
    std::uintptr_t address(std::size_t index) const { return reinterpret_cast<std::uintptr_t>(page(index)); }
    std::size_t size() const { return size_; }
    void protect(std::size_t index, Access access) const;
    // Gives the page back to the system: nothing is mapped (Linux) or committed (Windows) there.
    void release(std::size_t index) const;

private:
    std::size_t size_;
    std::byte* base_;
};

}  // namespace testing_support
