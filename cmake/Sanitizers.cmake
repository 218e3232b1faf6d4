# BRAWLMIX_SANITIZE=thread (the tsan preset) builds every target, tests and module included, with that
# sanitizer; the first report ends the program.
set(BRAWLMIX_SANITIZE "" CACHE STRING "Sanitizer to build everything with (thread), empty for none")
if(BRAWLMIX_SANITIZE)
    add_compile_options(-fsanitize=${BRAWLMIX_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${BRAWLMIX_SANITIZE})
endif()
