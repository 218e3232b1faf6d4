# Dear ImGui for Windows, built from source as a static library with its own bundled stb parts. The
# plugin draws into the host's UI context, so this must be the host's version and configuration: 1.86
# with the default imconfig.h.
#
# BRAWLMIX_IMGUI_SOURCE_DIR names a Dear ImGui 1.86 source folder. Left empty on a cross build from
# Debian, the build fetches Debian's imgui source package (the same 1.86 as the Linux build's
# libimgui-dev) into the build tree once.

set(BRAWLMIX_IMGUI_VERSION 1.86)
set(BRAWLMIX_IMGUI_SOURCE_DIR "" CACHE PATH "Dear ImGui ${BRAWLMIX_IMGUI_VERSION} sources (empty: fetch Debian's)")

set(imgui_dir ${BRAWLMIX_IMGUI_SOURCE_DIR})
if(NOT imgui_dir)
    if(NOT CMAKE_HOST_UNIX OR NOT EXISTS /etc/debian_version)
        message(FATAL_ERROR "Set BRAWLMIX_IMGUI_SOURCE_DIR to the Dear ImGui ${BRAWLMIX_IMGUI_VERSION} "
                            "sources the host is built with.")
    endif()
    include(DebianSource)
    brawlmix_debian_source(imgui ${BRAWLMIX_IMGUI_VERSION} imgui_dir imgui.h)
endif()
if(NOT EXISTS ${imgui_dir}/imgui.h OR NOT EXISTS ${imgui_dir}/imstb_truetype.h)
    message(FATAL_ERROR "${imgui_dir} holds no Dear ImGui sources")
endif()
file(STRINGS ${imgui_dir}/imgui.h imgui_version_line REGEX "^#define IMGUI_VERSION ")
if(NOT imgui_version_line MATCHES "\"${BRAWLMIX_IMGUI_VERSION}\"")
    message(FATAL_ERROR "${imgui_dir} holds Dear ImGui ${imgui_version_line}, not ${BRAWLMIX_IMGUI_VERSION}")
endif()

# The same parts as Debian's libimgui, without the backends: the plugin renders nothing itself.
add_library(imgui_static STATIC
    ${imgui_dir}/imgui.cpp
    ${imgui_dir}/imgui_demo.cpp
    ${imgui_dir}/imgui_draw.cpp
    ${imgui_dir}/imgui_tables.cpp
    ${imgui_dir}/imgui_widgets.cpp
    ${imgui_dir}/misc/cpp/imgui_stdlib.cpp)
target_include_directories(imgui_static SYSTEM PUBLIC ${imgui_dir} ${imgui_dir}/misc/cpp)
# Third-party code: its warnings are not ours to fix.
target_compile_options(imgui_static PRIVATE $<IF:$<CXX_COMPILER_ID:MSVC>,/W0,-w>)
add_library(imgui::imgui ALIAS imgui_static)
