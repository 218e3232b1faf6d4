#pragma once
// The test's own reading of the CPU, made without the module's code: what a choice of instruction set
// is checked against.

namespace testing_support {

// Whether this CPU has AVX2 and the system saves the AVX registers on a thread switch.
bool CpuRunsAvx2();

}  // namespace testing_support
