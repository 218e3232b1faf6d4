#pragma once
// The CPU features the code picks a path by, asked the compiler's way (cpu_gnu.cpp, cpu_msvc.cpp).

namespace game {

// Whether the CPU has AVX2 and the system saves its registers.
bool CpuHasAvx2();

}  // namespace game
