# Which folders of the module each folder may include: the module folders its library links. A CTest
# test reads every source of each folder (those of other platforms included) and fails on an include
# of any other folder of the tree, so that a new use of a folder shows in the CMake list that links it.

# The host's library is declared in host/, wherever it is built.
function(brawlmix_declared_in target folder)
    set_property(TARGET ${target} PROPERTY BRAWLMIX_DECLARED_IN ${folder})
endfunction()

# The folder below the source root that holds a target's declarations, or nothing for a target from
# elsewhere (a third-party library).
function(brawlmix_folder_of target out)
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
        set(target ${aliased})
    endif()
    get_target_property(folder ${target} BRAWLMIX_DECLARED_IN)
    if(NOT folder)
        get_target_property(dir ${target} SOURCE_DIR)
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
        string(REGEX REPLACE "/.*" "" folder "${folder}")
    endif()
    set(${out} ${folder} PARENT_SCOPE)
endfunction()

# brawlmix_layering_test(<test name> <the module folders' targets>...)
function(brawlmix_layering_test name)
    set(folders)
    foreach(target IN LISTS ARGN)
        brawlmix_folder_of(${target} folder)
        list(APPEND folders ${folder})
    endforeach()
    set(rules "set(BRAWLMIX_MODULE_FOLDERS ${folders})\n")
    foreach(target IN LISTS ARGN)
        brawlmix_folder_of(${target} folder)
        set(uses)
        get_target_property(links ${target} LINK_LIBRARIES)
        foreach(link IN LISTS links)
            if(TARGET ${link})
                brawlmix_folder_of(${link} used)
                if(used IN_LIST folders AND NOT used STREQUAL folder)
                    list(APPEND uses ${used})
                endif()
            endif()
        endforeach()
        list(REMOVE_DUPLICATES uses)
        string(APPEND rules "set(BRAWLMIX_USES_${folder} ${uses})\n")
    endforeach()
    set(rules_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.cmake)
    file(WRITE ${rules_file} "${rules}")
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DRULES=${rules_file}
                                  -P ${PROJECT_SOURCE_DIR}/cmake/check-layering.cmake)
endfunction()
