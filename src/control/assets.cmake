# What the registration, the theory test and the practical control read and
# play from the run folder: the results log, the sound cues, the question file
# and its pictures. The stage pictures the practical control shows are built
# with the slideshow's (slideshow/assets.cmake).

# The results log must exist before the first registration. Touch never
# truncates, so results written into the run folder survive a rebuild.
add_custom_target(results_file ALL
    COMMAND ${CMAKE_COMMAND} -E touch ${DPU_RUN_DIR}/${DPU_PLACE_ResultsFileName}
    COMMENT "Results file ${DPU_PLACE_ResultsFileName}")

# The seven sound cues, synthesised by tools/cuesynth straight into the run
# folder. The names are the ones the two controls play, read from their one
# home.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/core/cue_names.h)
file(STRINGS ${PROJECT_SOURCE_DIR}/src/core/cue_names.h CUE_LINES ENCODING UTF-8 REGEX "^inline constexpr char [A-Za-z]+\\[\\] = \"")
set(CUE_FILES)
foreach(line IN LISTS CUE_LINES)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" cue "${line}")
    list(APPEND CUE_FILES "${DPU_RUN_DIR}/${cue}")
endforeach()
add_custom_command(
    OUTPUT ${CUE_FILES}
    COMMAND cuesynth "${DPU_RUN_DIR}"
    DEPENDS cuesynth ${PROJECT_SOURCE_DIR}/src/core/cue_names.h
    COMMENT "Synthesising the sound cues"
    VERBATIM)
add_custom_target(sound_cues ALL DEPENDS ${CUE_FILES})

# The pictures of the shipped test questions, drawn by tools/questionpics with
# the part drawings and from the stage pictures, each also at twice the
# density (NAME@2x.bmp). The stage pictures are made by their own target
# first, so this one finds them made and does not draw them a second time.
# Their names are the ones the shipped question text gives.
set(QUESTION_TEXT ${PROJECT_SOURCE_DIR}/data/questions/questions.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUESTION_TEXT})
file(STRINGS ${QUESTION_TEXT} QUESTION_PICTURE_LINES ENCODING UTF-8 REGEX "^малюнок: *[^ ]+\\.bmp")
set(QUESTION_PICTURES)
foreach(line IN LISTS QUESTION_PICTURE_LINES)
    string(REGEX REPLACE "^малюнок: *([^ ]+)\\.bmp.*$" "\\1" name "${line}")
    list(APPEND QUESTION_PICTURES ${DPU_RUN_DIR}/${name}.bmp ${DPU_RUN_DIR}/${name}@2x.bmp)
endforeach()
add_custom_command(
    OUTPUT ${QUESTION_PICTURES}
    COMMAND questionpics ${DPU_RUN_DIR}
    DEPENDS questionpics ${DPU_RUN_DIR}/r1.bmp ${DPU_RUN_DIR}/r2.bmp ${DPU_RUN_DIR}/r5.bmp
            ${DPU_RUN_DIR}/r1@2x.bmp ${DPU_RUN_DIR}/r2@2x.bmp ${DPU_RUN_DIR}/r5@2x.bmp
    COMMENT "Drawing the question pictures")
add_custom_target(question_pictures ALL DEPENDS ${QUESTION_PICTURES})
add_dependencies(question_pictures stage_pictures)

# The question file, compiled from its UTF-8 text by the teachers' tool, then
# checked with its pictures in place.
add_custom_command(
    OUTPUT ${DPU_RUN_DIR}/query.tst
    COMMAND dpu-questions build ${QUESTION_TEXT} -o ${DPU_RUN_DIR}/query.tst
    COMMAND dpu-questions check ${DPU_RUN_DIR}/query.tst
    DEPENDS dpu-questions ${QUESTION_TEXT} question_pictures
    COMMENT "Compiling the question file query.tst"
    VERBATIM)
add_custom_target(question_file ALL DEPENDS ${DPU_RUN_DIR}/query.tst)
