// GCC, Clang and MinGW: the compiler's own view of the CPU, which checks that the system saves the
// AVX registers too.

#include "game/cpu.hpp"

namespace game {

bool CpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

}  // namespace game
