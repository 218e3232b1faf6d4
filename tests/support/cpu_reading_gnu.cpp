// GCC, Clang and MinGW: CPUID and the extended control register read by hand, OSXSAVE before XGETBV
// (without it the instruction faults).

#include <cpuid.h>

#include <cstdint>

#include "tests/support/cpu_reading.hpp"

namespace testing_support {

bool CpuRunsAvx2() {
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) {
        return false;
    }
    constexpr unsigned OsxSave = 1u << 27;
    constexpr unsigned Avx = 1u << 28;
    if ((c & OsxSave) == 0 || (c & Avx) == 0) {
        return false;
    }
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    constexpr std::uint32_t SseAndAvxState = 0x6;
    if ((low & SseAndAvxState) != SseAndAvxState) {
        return false;
    }
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) {
        return false;
    }
    constexpr unsigned Avx2 = 1u << 5;
    return (b & Avx2) != 0;
}

}  // namespace testing_support
