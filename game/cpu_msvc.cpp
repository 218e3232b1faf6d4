// MSVC: CPUID and the system's saved-state mask (XCR0) read directly.

#include <intrin.h>

#include "game/cpu.hpp"

namespace game {

bool CpuHasAvx2() {
    int info[4];
    __cpuid(info, 0);
    if (info[0] < 7) {
        return false;
    }
    __cpuid(info, 1);
    constexpr int OsSavesState = 1 << 27;
    constexpr int Avx = 1 << 28;
    if ((info[2] & OsSavesState) == 0 || (info[2] & Avx) == 0) {
        return false;
    }
    // The system must save both the SSE and the AVX halves of the registers.
    constexpr unsigned long long SseAndAvxState = 0x6;
    if ((_xgetbv(0) & SseAndAvxState) != SseAndAvxState) {
        return false;
    }
    __cpuidex(info, 7, 0);
    constexpr int Avx2 = 1 << 5;
    return (info[1] & Avx2) != 0;
}

}  // namespace game
