# Google Benchmark for the Windows build in MSVC's ABI, built from source with the project's own
# compiler: Debian's benchmark source package, the same 1.7.1 as the Linux build's libbenchmark-dev,
# fetched into the build tree once.

set(BRAWLMIX_BENCHMARK_VERSION 1.7.1)
include(DebianSource)
brawlmix_debian_source(benchmark ${BRAWLMIX_BENCHMARK_VERSION} benchmark_dir include/benchmark/benchmark.h)

set(BENCHMARK_ENABLE_TESTING OFF CACHE BOOL "" FORCE)
set(BENCHMARK_ENABLE_GTEST_TESTS OFF CACHE BOOL "" FORCE)
set(BENCHMARK_ENABLE_INSTALL OFF CACHE BOOL "" FORCE)
set(BENCHMARK_ENABLE_WERROR OFF CACHE BOOL "" FORCE)
set(BENCHMARK_INSTALL_DOCS OFF CACHE BOOL "" FORCE)
# Its probes of the standard library run small programs, under Wine here: their answers for this
# STL are known.
set(HAVE_STD_REGEX ON CACHE BOOL "" FORCE)
set(HAVE_GNU_POSIX_REGEX OFF CACHE BOOL "" FORCE)
set(HAVE_POSIX_REGEX OFF CACHE BOOL "" FORCE)
set(HAVE_STEADY_CLOCK ON CACHE BOOL "" FORCE)
set(HAVE_THREAD_SAFETY_ATTRIBUTES OFF CACHE BOOL "" FORCE)
add_subdirectory(${benchmark_dir} ${CMAKE_BINARY_DIR}/_deps/benchmark EXCLUDE_FROM_ALL)
# Third-party code: its warnings are not ours to fix.
target_compile_options(benchmark PRIVATE /W0)
