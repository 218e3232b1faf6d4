# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix thread model: the win32 model has no
# std::mutex), run under Wine. The result is for testing here: its C++ ABI is not the MSVC-built host's.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRAWLMIX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRAWLMIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRAWLMIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRAWLMIX_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BRAWLMIX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtimes (libstdc++, libgcc, winpthread): otherwise every DLL and program needs
# libwinpthread-1.dll and the others beside it and fails to load. Stripped: the static runtimes'
# symbols would inflate every image several times over.
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static -s")
endforeach()

# Programs (tests, test discovery, the sandbox) run under Wine, with one prefix per build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${CMAKE_BINARY_DIR}/wine")
