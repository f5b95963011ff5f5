# The functions that hold the floors of src/DESIGN.md in the build, for src/
# and tools/ alike; the check itself is include_check.cmake.

# dpu_check_include_files(TARGET FLOOR FILE...): checks the include lines of
# the FILES (absolute paths) against FLOOR's list now, and again before TARGET
# is compiled whenever one of them changes.
function(dpu_check_include_files target floor)
    set(FOLDER ${floor})
    set(FILES ${ARGN})
    set(STAMP)
    include(${PROJECT_SOURCE_DIR}/src/include_check.cmake)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.stamp)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DFOLDER=${floor} "-DFILES=${FILES}" -DSTAMP=${stamp}
                -P ${PROJECT_SOURCE_DIR}/src/include_check.cmake
        DEPENDS ${FILES} ${PROJECT_SOURCE_DIR}/src/include_check.cmake
        COMMENT "Checking the include lines of ${target}"
        VERBATIM)
    add_custom_target(${target}_includes DEPENDS ${stamp})
    add_dependencies(${target} ${target}_includes)
endfunction()

# dpu_check_includes(TARGET FOLDER FILE...): the same for FILES in src/FOLDER.
function(dpu_check_includes target folder)
    list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/src/${folder}/ OUTPUT_VARIABLE files)
    dpu_check_include_files(${target} ${folder} ${files})
endfunction()
