# Third-party parts: Dear ImGui (static, as the host's plugins link it), stb and SDL2 for the
# stand-in host's rendering, and for the tests and benchmarks GoogleTest and Google Benchmark.

find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
find_library(IMGUI_LIBRARY NAMES libimgui.a imgui REQUIRED)
# Debian's Dear ImGui takes its font rasteriser and rectangle packer from the stb library.
find_library(STB_LIBRARY NAMES libstb.a stb REQUIRED)
add_library(imgui_static STATIC IMPORTED GLOBAL)
set_target_properties(imgui_static PROPERTIES IMPORTED_LOCATION ${IMGUI_LIBRARY}
                                              INTERFACE_LINK_LIBRARIES "${STB_LIBRARY};m")
target_include_directories(imgui_static SYSTEM INTERFACE ${IMGUI_INCLUDE_DIR})
add_library(imgui::imgui ALIAS imgui_static)

find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
add_library(stb_static STATIC IMPORTED GLOBAL)
set_target_properties(stb_static PROPERTIES IMPORTED_LOCATION ${STB_LIBRARY} INTERFACE_LINK_LIBRARIES m)
target_include_directories(stb_static SYSTEM INTERFACE ${STB_INCLUDE_DIR})
add_library(stb::stb ALIAS stb_static)

# The stand-in host draws frames with SDL2's software renderer through Dear ImGui's SDL renderer
# backend, which Debian ships as source among the examples.
find_package(SDL2 REQUIRED)
find_file(IMGUI_SDL_RENDERER_SOURCE imgui_impl_sdlrenderer.cpp
          PATHS /usr/share/doc/libimgui-dev/examples/backends REQUIRED)
find_path(IMGUI_BACKENDS_DIR imgui_impl_sdlrenderer.h PATHS ${IMGUI_INCLUDE_DIR}/backends REQUIRED)
add_library(imgui_sdl_renderer STATIC ${IMGUI_SDL_RENDERER_SOURCE})
target_include_directories(imgui_sdl_renderer SYSTEM PUBLIC ${IMGUI_BACKENDS_DIR})
target_link_libraries(imgui_sdl_renderer PUBLIC imgui::imgui SDL2::SDL2)
add_library(imgui::sdl_renderer ALIAS imgui_sdl_renderer)

if(BRAWLMIX_BUILD_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()
if(BRAWLMIX_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
