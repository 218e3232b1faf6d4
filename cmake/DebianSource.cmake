# The upstream source of a Debian source package, fetched into the build tree once (cmake/fetch-debian-source).
#   brawlmix_debian_source(PACKAGE VERSION FOLDER_VARIABLE MARKER_FILE)
# sets FOLDER_VARIABLE to the folder, fetched unless it holds MARKER_FILE already.
function(brawlmix_debian_source package version folder_variable marker)
    if(NOT CMAKE_HOST_UNIX OR NOT EXISTS /etc/debian_version)
        message(FATAL_ERROR "Fetching Debian's ${package} ${version} source package needs a Debian host")
    endif()
    set(folder ${CMAKE_BINARY_DIR}/_deps/${package}-src)
    if(NOT EXISTS ${folder}/${marker})
        message(STATUS "Fetching Debian's ${package} ${version} source package")
        execute_process(COMMAND ${PROJECT_SOURCE_DIR}/cmake/fetch-debian-source ${package} ${version} ${folder}
                        RESULT_VARIABLE fetch_result)
        if(NOT fetch_result EQUAL 0)
            message(FATAL_ERROR "Could not fetch Debian's ${package} source package (${fetch_result})")
        endif()
    endif()
    set(${folder_variable} ${folder} PARENT_SCOPE)
endfunction()
