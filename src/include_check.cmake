# The floors of src/DESIGN.md, held by the build: each folder's files may
# include only from the folders (or single headers) listed for it; a bare
# include must name a file beside the one that includes it. Run by
# dpu_check_includes (src/CMakeLists.txt) at configuration and, when a file
# changes, before its library is compiled:
#   cmake -DFOLDER=control -DFILES="a.cpp;b.h" -DSTAMP=file -P include_check.cmake
cmake_policy(SET CMP0057 NEW)
set(DPU_FLOORS_core core)
set(DPU_FLOORS_toolkit toolkit core)
set(DPU_FLOORS_course course toolkit core)
set(DPU_FLOORS_slideshow slideshow toolkit core)
set(DPU_FLOORS_control control toolkit core)
set(DPU_FLOORS_shell shell course slideshow control toolkit core)
set(DPU_FLOORS_journal journal core)
set(DPU_FLOORS_teacher teacher toolkit journal core)
set(DPU_FLOORS_tools core journal toolkit/picture_file.h toolkit/question_picture_look.h toolkit/question_text_fit.h
    toolkit/fonts.h)
# The generators share one drawing kit (tools/stagepics, the part_drawings
# library), included by bare name.
set(DPU_KIT_tools ${CMAKE_CURRENT_LIST_DIR}/../tools/stagepics)

set(wrong)
foreach(file IN LISTS FILES)
    get_filename_component(here ${file} DIRECTORY)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
        if(included MATCHES "^([A-Za-z0-9_]+)/")
            set(top ${CMAKE_MATCH_1})
            if(NOT top IN_LIST DPU_FLOORS_${FOLDER} AND NOT included IN_LIST DPU_FLOORS_${FOLDER})
                list(APPEND wrong "${file}: \"${included}\"")
            endif()
        elseif(NOT EXISTS ${here}/${included}
               AND NOT (DPU_KIT_${FOLDER} AND EXISTS ${DPU_KIT_${FOLDER}}/${included}))
            list(APPEND wrong "${file}: \"${included}\" (not beside it)")
        endif()
    endforeach()
endforeach()
if(wrong)
    list(JOIN wrong "\n  " text)
    message(FATAL_ERROR "Includes against the floors of src/DESIGN.md (${FOLDER} may include "
                        "${DPU_FLOORS_${FOLDER}}):\n  ${text}")
endif()
if(STAMP)
    file(TOUCH ${STAMP})
endif()
