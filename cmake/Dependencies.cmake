# Third-party parts: Dear ImGui (static, as the host's plugins link it), and for the tests and
# benchmarks GoogleTest and Google Benchmark.

find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
find_library(IMGUI_LIBRARY NAMES libimgui.a imgui REQUIRED)
# Debian's Dear ImGui takes its font rasteriser and rectangle packer from the stb library.
find_library(STB_LIBRARY NAMES libstb.a stb REQUIRED)
add_library(imgui_static STATIC IMPORTED GLOBAL)
set_target_properties(imgui_static PROPERTIES IMPORTED_LOCATION ${IMGUI_LIBRARY}
                                              INTERFACE_LINK_LIBRARIES "${STB_LIBRARY};m")
target_include_directories(imgui_static SYSTEM INTERFACE ${IMGUI_INCLUDE_DIR})
add_library(imgui::imgui ALIAS imgui_static)

if(BRAWLMIX_BUILD_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()
if(BRAWLMIX_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
