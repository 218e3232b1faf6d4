#pragma once
// The line ReportFaults writes, built without allocating: a fault handler may not.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace testing_support {

struct FaultLine {
    explicit FaultLine(std::uintptr_t address) {
        append("fault at 0x");
        for (int shift = 60; shift >= 0; shift -= 4) {
            text[length++] = "0123456789abcdef"[(address >> shift) & 0xF];
        }
        if (address < 0x10000) {
            append(" (a null pointer's field)");
        }
        append("\n");
    }

    void append(const char* part) {
        const std::size_t size = std::strlen(part);
        std::memcpy(text + length, part, size);
        length += size;
    }

    char text[64]{};
    std::size_t length = 0;
};

}  // namespace testing_support
