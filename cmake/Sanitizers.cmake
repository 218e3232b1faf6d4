# BRAWLMIX_SANITIZE=thread (the tsan preset) or address,undefined (the asan preset) builds every target,
# tests and module included, with those sanitizers; the first report ends the program.
set(BRAWLMIX_SANITIZE "" CACHE STRING "Sanitizers to build everything with (thread, or address,undefined), empty for none")
if(BRAWLMIX_SANITIZE)
    add_compile_options(-fsanitize=${BRAWLMIX_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${BRAWLMIX_SANITIZE})
    if(BRAWLMIX_SANITIZE MATCHES "undefined")
        # The plugin's classes are hidden inside the module: the vptr check cannot see their type
        # information from the programs that load it.
        add_compile_options(-fno-sanitize=vptr)
    endif()
endif()

# A fuzz build instruments everything for libFuzzer's coverage; the fuzz targets link its driver.
if(BRAWLMIX_BUILD_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
endif()
