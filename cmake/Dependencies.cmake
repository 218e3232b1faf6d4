# Third-party parts: Dear ImGui (static, as the host's plugins link it), stb and SDL2 for the
# stand-in host's rendering, nlohmann's JSON for the sandbox's report, and for the tests and
# benchmarks GoogleTest and Google Benchmark. Linux takes Debian's built packages; Windows builds Dear
# ImGui, GoogleTest and Google Benchmark from source with the project's own compiler, and its stand-in
# host renders nothing.

if(WIN32)
    include(DearImGuiFromSource)
else()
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
    # backend, and the sandbox window takes its input through the SDL platform backend; Debian ships
    # both as source among the examples, below the prefix Dear ImGui's header was found in.
    find_package(SDL2 REQUIRED)
    get_filename_component(imgui_prefix ${IMGUI_INCLUDE_DIR} DIRECTORY)
    get_filename_component(imgui_prefix ${imgui_prefix} DIRECTORY)
    set(imgui_examples HINTS ${imgui_prefix} PATH_SUFFIXES share/doc/libimgui-dev/examples/backends)
    find_file(IMGUI_SDL_RENDERER_SOURCE imgui_impl_sdlrenderer.cpp ${imgui_examples} REQUIRED)
    find_path(IMGUI_BACKENDS_DIR imgui_impl_sdlrenderer.h PATHS ${IMGUI_INCLUDE_DIR}/backends REQUIRED)
    add_library(imgui_sdl_renderer STATIC ${IMGUI_SDL_RENDERER_SOURCE})
    target_include_directories(imgui_sdl_renderer SYSTEM PUBLIC ${IMGUI_BACKENDS_DIR})
    target_link_libraries(imgui_sdl_renderer PUBLIC imgui::imgui SDL2::SDL2)
    add_library(imgui::sdl_renderer ALIAS imgui_sdl_renderer)
    find_file(IMGUI_SDL_SOURCE imgui_impl_sdl.cpp ${imgui_examples} REQUIRED)
    add_library(imgui_sdl STATIC ${IMGUI_SDL_SOURCE})
    target_include_directories(imgui_sdl SYSTEM PUBLIC ${IMGUI_BACKENDS_DIR})
    target_link_libraries(imgui_sdl PUBLIC imgui::imgui SDL2::SDL2)
    add_library(imgui::sdl ALIAS imgui_sdl)
endif()

if(BRAWLMIX_BUILD_TESTS)
    if(WIN32)
        # Debian's googletest package installs the sources; they are built like the project's code.
        set(BRAWLMIX_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        add_subdirectory(${BRAWLMIX_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
    else()
        find_package(GTest REQUIRED)
    endif()
    include(GoogleTest)
endif()
# nlohmann's JSON: the sandbox writes its report with it, the tests read that report.
if(NOT BRAWLMIX_HOST_SDK_LIB)
    if(WIN32)
        # Header-only: Debian's header, seen through a folder that holds nothing else (all of
        # /usr/include would hide the cross compiler's own headers).
        set(json_include ${CMAKE_BINARY_DIR}/_deps/json-include)
        file(MAKE_DIRECTORY ${json_include})
        file(CREATE_LINK /usr/include/nlohmann ${json_include}/nlohmann SYMBOLIC)
        add_library(nlohmann_json INTERFACE)
        target_include_directories(nlohmann_json SYSTEM INTERFACE ${json_include})
        add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
    else()
        find_package(nlohmann_json REQUIRED)
    endif()
endif()
if(BRAWLMIX_BUILD_BENCH)
    if(WIN32)
        include(GoogleBenchmarkFromSource)
    else()
        find_package(benchmark REQUIRED)
    endif()
endif()
