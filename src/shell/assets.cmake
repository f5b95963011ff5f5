# What the main window and the About window show and play, built from the
# editable sources in data/. Included from src/CMakeLists.txt once dpu_shell
# exists; STORED_DIR is where the pictures kept inside the program are drawn.

# Pictures stored inside the program (not read from the run folder): the main
# window's background, the About emblem and the application icon. Every
# stored picture, like those of the run folder, is drawn a second time at twice
# the density (NAME@2x.EXT) for high-density screens.
set(PICTURE_SOURCES ${PROJECT_SOURCE_DIR}/data/pictures)
set(STORED_PICTURES)
set(STORED_COMMANDS)
dpu_svg_picture(STORED_PICTURES STORED_COMMANDS
    ${PICTURE_SOURCES}/background.svg ${STORED_DIR}/background.jpg 692 519)
dpu_svg_picture(STORED_PICTURES STORED_COMMANDS
    ${PICTURE_SOURCES}/emblem.svg ${STORED_DIR}/emblem.bmp 340 322)
add_custom_command(
    OUTPUT ${STORED_PICTURES} ${STORED_DIR}/mainicon.ico
    ${STORED_COMMANDS}
    COMMAND svgrender ${PICTURE_SOURCES}/mainicon.svg ${STORED_DIR}/mainicon.ico 32 32
    DEPENDS svgrender ${PICTURE_SOURCES}/background.svg ${PICTURE_SOURCES}/emblem.svg
            ${PICTURE_SOURCES}/mainicon.svg
    COMMENT "Rendering the stored pictures")
dpu_stored_pictures(dpu_shell stored_pictures ${STORED_PICTURES} ${STORED_DIR}/mainicon.ico)

# The background music the main window plays, compiled from its ABC score
# straight into the run folder.
find_program(ABC2MIDI abc2midi REQUIRED)
set(MUSIC_SOURCE ${PROJECT_SOURCE_DIR}/data/music/arrock2.abc)
add_custom_command(
    OUTPUT ${DPU_RUN_DIR}/Arrock2.mid
    COMMAND ${ABC2MIDI} ${MUSIC_SOURCE} -silent -o ${DPU_RUN_DIR}/Arrock2.mid
    DEPENDS ${MUSIC_SOURCE}
    COMMENT "Compiling the background music"
    VERBATIM)
add_custom_target(background_music ALL DEPENDS ${DPU_RUN_DIR}/Arrock2.mid)
