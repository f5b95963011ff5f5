# What the study course shows: the pictures kept inside the program (see
# dpu_stored_pictures in src/CMakeLists.txt) and the caliber and bullet
# pictures it reads by name from the run folder. Included from
# src/CMakeLists.txt once dpu_course exists.

# The course's large pictures, drawn by tools/coursepics, named as the windows
# and the tool name them.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/core/course_picture_files.h)
file(STRINGS ${PROJECT_SOURCE_DIR}/src/core/course_picture_files.h COURSE_PICTURE_LINES
    REGEX "^inline constexpr CoursePictureFile [A-Za-z]+\\{\"")
set(COURSE_PICTURES)
foreach(line IN LISTS COURSE_PICTURE_LINES)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\\.bmp\".*$" "\\1" name "${line}")
    list(APPEND COURSE_PICTURES ${STORED_DIR}/course/${name}.bmp ${STORED_DIR}/course/${name}@2x.bmp)
endforeach()
add_custom_command(
    OUTPUT ${COURSE_PICTURES}
    COMMAND coursepics ${STORED_DIR}/course
    DEPENDS coursepics
    COMMENT "Drawing the study course's pictures")
dpu_stored_pictures(dpu_course course_picture_files ${COURSE_PICTURES})

# The eleven part pictures of the parts explorer, drawn by tools/partpics with
# the same part drawings as the stage pictures; the program loads them as
# ":/stored/course/partN.bmp". The count is the one the explorer and the
# drawing tool read.
dpu_header_number(EXPLORER_PART_COUNT ${PROJECT_SOURCE_DIR}/src/core/explorer_parts.h ExplorerPartCount)
set(PART_PICTURES)
foreach(part RANGE 1 ${EXPLORER_PART_COUNT})
    list(APPEND PART_PICTURES ${STORED_DIR}/course/part${part}.bmp ${STORED_DIR}/course/part${part}@2x.bmp)
endforeach()
add_custom_command(
    OUTPUT ${PART_PICTURES}
    COMMAND partpics ${STORED_DIR}/course
    DEPENDS partpics
    COMMENT "Drawing the part pictures")
dpu_stored_pictures(dpu_course part_picture_files ${PART_PICTURES})

# The animation window's stored pictures: barrel section, piston rod, bullet
# and chart, drawn by tools/animpics to the window rows the animation moves on.
set(ANIMATION_PICTURE_NAMES barrel.bmp pistonrod.bmp bullet.bmp chart.bmp
    barrel@2x.bmp pistonrod@2x.bmp bullet@2x.bmp chart@2x.bmp)
list(TRANSFORM ANIMATION_PICTURE_NAMES PREPEND ${STORED_DIR}/course/ OUTPUT_VARIABLE ANIMATION_PICTURES)
add_custom_command(
    OUTPUT ${ANIMATION_PICTURES}
    COMMAND animpics ${STORED_DIR}/course ${ANIMATION_PICTURE_NAMES}
    DEPENDS animpics
    COMMENT "Drawing the animation pictures")
dpu_stored_pictures(dpu_course animation_picture_files ${ANIMATION_PICTURES})

# The two bullet pictures the animation reads by name from the run folder, and
# their double-density versions.
set(BULLET_PICTURES ${DPU_RUN_DIR}/pulya.bmp ${DPU_RUN_DIR}/pulya2.bmp
    ${DPU_RUN_DIR}/pulya@2x.bmp ${DPU_RUN_DIR}/pulya2@2x.bmp)
add_custom_command(
    OUTPUT ${BULLET_PICTURES}
    COMMAND animpics ${DPU_RUN_DIR} pulya.bmp pulya2.bmp pulya@2x.bmp pulya2@2x.bmp
    DEPENDS animpics
    COMMENT "Drawing the bullet pictures")
add_custom_target(bullet_pictures ALL DEPENDS ${BULLET_PICTURES})

# The two phases of the caliber picture, from their SVG sources, each also at
# twice the density.
set(CALIBER_SOURCES ${PROJECT_SOURCE_DIR}/data/caliber)
set(CALIBER_PICTURES)
set(CALIBER_COMMANDS)
foreach(phase 1 2)
    dpu_svg_picture(CALIBER_PICTURES CALIBER_COMMANDS
        ${CALIBER_SOURCES}/kalibr${phase}.svg ${DPU_RUN_DIR}/kalibr${phase}.bmp 257 253)
endforeach()
add_custom_command(
    OUTPUT ${CALIBER_PICTURES}
    ${CALIBER_COMMANDS}
    DEPENDS svgrender ${CALIBER_SOURCES}/kalibr1.svg ${CALIBER_SOURCES}/kalibr2.svg
    COMMENT "Rendering the caliber pictures")
add_custom_target(caliber_pictures ALL DEPENDS ${CALIBER_PICTURES})
