# The nine stage pictures of the rifle (r1.bmp .. r9.bmp), drawn by
# tools/stagepics part by part into the run folder, each also at twice the
# density (r1@2x.bmp ..). The slideshow steps through them; the practical
# control shows the same files, and the question pictures are drawn from them.
# The count is the one the stage table and the drawing tool read.
dpu_header_number(STAGE_COUNT ${PROJECT_SOURCE_DIR}/src/core/stages.h StageCount)
set(STAGE_PICTURES)
foreach(stage RANGE 1 ${STAGE_COUNT})
    list(APPEND STAGE_PICTURES ${DPU_RUN_DIR}/r${stage}.bmp ${DPU_RUN_DIR}/r${stage}@2x.bmp)
endforeach()
add_custom_command(
    OUTPUT ${STAGE_PICTURES}
    COMMAND stagepics ${DPU_RUN_DIR}
    DEPENDS stagepics
    COMMENT "Drawing the stage pictures")
add_custom_target(stage_pictures ALL DEPENDS ${STAGE_PICTURES})
