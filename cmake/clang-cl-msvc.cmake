# Cross build for 64-bit Windows in MSVC's C++ ABI, the host's: clang-cl 16 for x86_64-pc-windows-msvc
# against Microsoft's STL, linked by lld-link 16 against Wine's ucrtbase, vcruntime140 and msvcp140,
# with our static runtime; run under Wine. It is the host's ABI built here, not cl.exe's build.
#
# BRAWLMIX_MSVC_STL_DIR names a folder of Microsoft's STL at commit cf1313c (its stl/inc, stl/src and
# licence; https://github.com/microsoft/STL), kept outside the repository. Configuring makes the
# headers, import libraries and runtime in the build tree (cmake/msvc/make-sysroot).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

# CMake's compiler checks configure small projects of their own with this file: they get the build
# tree's sysroot from the first configure.
if(NOT BRAWLMIX_MSVC_SYSROOT)
    set(BRAWLMIX_MSVC_STL_DIR "$ENV{BRAWLMIX_MSVC_STL_DIR}" CACHE PATH
        "Microsoft's STL at commit cf1313c: the folder holding stl/inc and stl/src")
    if(NOT BRAWLMIX_MSVC_STL_DIR)
        message(FATAL_ERROR "The msvc-wine build needs Microsoft's STL: set BRAWLMIX_MSVC_STL_DIR to a folder "
                            "holding stl/inc and stl/src of https://github.com/microsoft/STL at commit cf1313c.")
    endif()
    set(BRAWLMIX_MSVC_SYSROOT ${CMAKE_BINARY_DIR}/msvc-sysroot)
    if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
        set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
    else()
        cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
    endif()
    execute_process(COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/msvc/make-sysroot --stl ${BRAWLMIX_MSVC_STL_DIR}
                            --out ${BRAWLMIX_MSVC_SYSROOT} --jobs ${jobs}
                    RESULT_VARIABLE sysroot_result)
    if(NOT sysroot_result EQUAL 0)
        message(FATAL_ERROR "Could not make the MSVC-ABI sysroot in ${BRAWLMIX_MSVC_SYSROOT}")
    endif()
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRAWLMIX_MSVC_SYSROOT)
include(${BRAWLMIX_MSVC_SYSROOT}/flags.cmake)

set(CMAKE_C_COMPILER ${BRAWLMIX_MSVC_SYSROOT}/bin/clang-cl)
set(CMAKE_CXX_COMPILER ${BRAWLMIX_MSVC_SYSROOT}/bin/clang-cl)
set(CMAKE_C_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_LINKER /usr/lib/llvm-16/bin/lld-link)
set(CMAKE_AR /usr/lib/llvm-16/bin/llvm-lib)
set(CMAKE_RC_COMPILER /usr/lib/llvm-16/bin/llvm-rc)
set(CMAKE_MT /usr/lib/llvm-16/bin/llvm-mt)

# The release runtime in DLLs (/MD), as the host's, and the flags the sysroot's runtime and STL were
# compiled with (cmake/msvc/make-sysroot).
set(include_flags "")
foreach(folder ${BRAWLMIX_MSVC_SYSTEM_INCLUDES})
    string(APPEND include_flags " /imsvc ${folder}")
endforeach()
set(common "${BRAWLMIX_MSVC_SHARED_FLAGS}${include_flags}")
set(CMAKE_C_FLAGS_INIT "${common}")
set(CMAKE_CXX_FLAGS_INIT "${common} /EHsc /GR")
set(CMAKE_MSVC_RUNTIME_LIBRARY MultiThreadedDLL)
set(CMAKE_RC_FLAGS_INIT "/I ${BRAWLMIX_MSVC_SYSROOT}/winsdk /I /usr/include/wine/wine/windows /I ${BRAWLMIX_MSVC_SYSROOT}/ucrt")

# No default libraries: ours instead of Microsoft's static runtime and import libraries.
set(libs "/libpath:${BRAWLMIX_MSVC_SYSROOT}/lib brawlmix_runtime.lib msvcprt_static.lib")
foreach(dll ${BRAWLMIX_MSVC_IMPORTED_DLLS})
    string(APPEND libs " ${dll}.lib")
endforeach()
set(CMAKE_C_STANDARD_LIBRARIES "${libs}" CACHE STRING "" FORCE)
set(CMAKE_CXX_STANDARD_LIBRARIES "${libs}" CACHE STRING "" FORCE)
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "/nodefaultlib /manifest:no")
endforeach()

set(CMAKE_FIND_ROOT_PATH ${BRAWLMIX_MSVC_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs (tests, test discovery, the sandbox) run under Wine, with one prefix per build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${CMAKE_BINARY_DIR}/wine")
