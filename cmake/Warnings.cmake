# Strict warnings for the project's own targets; third-party code comes in as system includes.
# Warnings stop the build only when asked: our presets and CI ask, a plain build does not.
option(BRAWLMIX_WARNINGS_AS_ERRORS "Treat the project's warnings as errors (on in the project's presets)" OFF)

function(brawlmix_strict target)
    if(MSVC)
        # C4251: the host's exported plugin base holds standard-library members; the host and its
        # plugins share one C++ runtime, which is what makes that sound.
        target_compile_options(${target} PRIVATE /W4 /permissive- /wd4251 $<$<BOOL:${BRAWLMIX_WARNINGS_AS_ERRORS}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                 -Wno-sign-conversion $<$<BOOL:${BRAWLMIX_WARNINGS_AS_ERRORS}>:-Werror>)
    endif()
endfunction()
