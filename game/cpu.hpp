#pragma once
// The CPU features the code picks a path by, asked the compiler's way (cpu_gnu.cpp, cpu_msvc.cpp).

// Code compiled for AVX2 inside a file built for the baseline, run only where CpuHasAvx2.
#if defined(__GNUC__) || defined(__clang__)
#define BRAWLMIX_AVX2 __attribute__((target("avx2")))
#else
#define BRAWLMIX_AVX2
#endif

namespace game {

// Whether the CPU has AVX2 and the system saves its registers.
bool CpuHasAvx2();

}  // namespace game
