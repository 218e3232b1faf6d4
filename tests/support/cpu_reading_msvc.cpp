// MSVC: the system's own answer, which covers both the CPU and the saving of the AVX registers.

#include <windows.h>

#include "tests/support/cpu_reading.hpp"

#ifndef PF_AVX2_INSTRUCTIONS_AVAILABLE
#define PF_AVX2_INSTRUCTIONS_AVAILABLE 40
#endif

namespace testing_support {

bool CpuRunsAvx2() {
    return IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE) != 0;
}

}  // namespace testing_support
