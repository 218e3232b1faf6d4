# Strict warnings for the project's own targets; third-party code comes in as system includes.
function(brawlmix_strict target)
    if(MSVC)
        # C4251: the host's exported plugin base holds standard-library members; the host and its
        # plugins share one C++ runtime, which is what makes that sound.
        target_compile_options(${target} PRIVATE /W4 /WX /permissive- /wd4251)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                 -Wno-sign-conversion -Werror)
    endif()
endfunction()
