# The Windows build: cross-compiled on Debian with mingw-w64 against the
# prefix of Qt, SDL2, SDL2_mixer, libjpeg and GoogleTest built for Windows
# (/opt/dpu-win64, made by scripts/windows-prefix.sh or unpacked by
# scripts/install-deps.sh):
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DCMAKE_TOOLCHAIN_FILE=/opt/dpu-win64/mingw-toolchain.cmake \
#         -DDPU_HOST_BUILD=build
#
# The pictures, sounds, music and question file are made once, on Linux, by the
# generators of the Linux build named by DPU_HOST_BUILD; this build copies them.
# build-win/run/ then holds the programs, every DLL they load, the Qt plugins,
# qt.conf and the run-time files by bare name, as build/run/ does on Linux.
# scripts/build-windows.sh does all of it from a fresh clone.

set(DPU_HOST_BUILD "${PROJECT_SOURCE_DIR}/build" CACHE PATH
    "The Linux build whose generated pictures, sounds and questions the Windows build takes")
get_filename_component(DPU_HOST_BUILD "${DPU_HOST_BUILD}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
if(NOT EXISTS "${DPU_HOST_BUILD}/run/query.tst" OR NOT IS_DIRECTORY "${DPU_HOST_BUILD}/src/stored/course")
    message(FATAL_ERROR "DPU_HOST_BUILD=${DPU_HOST_BUILD} is no finished Linux build: build it first "
        "(cmake -S . -B build && cmake --build build), or name the one to use with -DDPU_HOST_BUILD=")
endif()

# The prefix the toolchain file names, and the mingw-w64 binutils.
if(NOT DPU_WIN64_PREFIX)
    set(DPU_WIN64_PREFIX /opt/dpu-win64)
endif()
set(DPU_WIN64_PREFIX "${DPU_WIN64_PREFIX}" CACHE PATH "The prefix of the libraries built for Windows")
find_program(DPU_MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
find_program(DPU_MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)

# The installer (packaging/windows), which its test (tests/wine) installs.
set(DPU_INSTALLER ${CMAKE_BINARY_DIR}/dpu-setup-${PROJECT_VERSION}.exe)

# Programs, not console windows, for the trainee and the teacher; the tools
# stay console programs.
set(DPU_WINDOWS_WINDOW_PROGRAMS dpu dpu-teacher dpu-launcher)

# Whatever a test run or an editor left in the Linux run folder is not a
# run-time file: the programs, the results log and its details (the Windows
# run folder starts with an empty log), hidden files and leftovers.
set(DPU_HOST_RUN_SKIP "^dpu$" "^dpu-" "^\\." "~$" "\\.log$" "\\.tmp$" "\\.new[0-9]" "^core(\\.[0-9]+)?$")

# dpu_host_assets(): in src/, in place of the rules that draw and synthesise:
# the stored pictures of the Linux build compiled into the same libraries
# under the same resource names, and the target host_run_files that copies the
# Linux run folder's run-time files into this one.
function(dpu_host_assets)
    set(stored ${DPU_HOST_BUILD}/src/stored)
    file(GLOB shell_stored LIST_DIRECTORIES false CONFIGURE_DEPENDS ${stored}/*)
    file(GLOB course_stored LIST_DIRECTORIES false CONFIGURE_DEPENDS ${stored}/course/*)
    qt_add_resources(dpu_shell stored_pictures PREFIX /stored BASE ${stored} FILES ${shell_stored})
    qt_add_resources(dpu_course course_picture_files PREFIX /stored BASE ${stored} FILES ${course_stored})

    file(GLOB host_files LIST_DIRECTORIES false CONFIGURE_DEPENDS ${DPU_HOST_BUILD}/run/*)
    set(copies)
    foreach(file IN LISTS host_files)
        get_filename_component(name "${file}" NAME)
        set(skip FALSE)
        foreach(pattern IN LISTS DPU_HOST_RUN_SKIP)
            if(name MATCHES "${pattern}")
                set(skip TRUE)
            endif()
        endforeach()
        if(name STREQUAL DPU_PLACE_ResultsFileName OR name STREQUAL DPU_PLACE_DetailsFileName)
            set(skip TRUE)
        endif()
        if(NOT skip)
            add_custom_command(OUTPUT "${DPU_RUN_DIR}/${name}"
                COMMAND ${CMAKE_COMMAND} -E copy "${file}" "${DPU_RUN_DIR}/${name}"
                DEPENDS "${file}"
                VERBATIM)
            list(APPEND copies "${DPU_RUN_DIR}/${name}")
        endif()
    endforeach()
    # As on Linux, the results log exists before the first registration, and
    # a rebuild never truncates it.
    add_custom_target(host_run_files ALL DEPENDS ${copies}
        COMMAND ${CMAKE_COMMAND} -E touch "${DPU_RUN_DIR}/${DPU_PLACE_ResultsFileName}"
        COMMENT "Run-time files from ${DPU_HOST_BUILD}/run"
        VERBATIM)
endfunction()

# dpu_windows_run_folder(): the window programs without a console, and the
# target windows_run_folder that puts beside the programs every DLL they (and
# the Qt plugins they load) import, the plugins and qt.conf
# (cmake/windows_deploy.cmake).
function(dpu_windows_run_folder)
    set_target_properties(${DPU_WINDOWS_WINDOW_PROGRAMS} PROPERTIES WIN32_EXECUTABLE TRUE)
    # SDL's pkg-config file would bring SDL's own WinMain (SDL2main, which
    # calls an SDL_main the program does not have) and -mwindows: Qt gives
    # the entry point, and the program uses SDL for sound alone.
    get_target_property(sdl PkgConfig::SDL2 INTERFACE_LINK_LIBRARIES)
    list(FILTER sdl EXCLUDE REGEX "(^|/)(lib)?(SDL2main|mingw32)(\\.a)?$")
    set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES "${sdl}" INTERFACE_LINK_OPTIONS "")
    # The program's icon, the one its window shows, for Explorer and the
    # Start menu.
    set(rc ${CMAKE_BINARY_DIR}/dpu_icon.rc)
    file(WRITE ${rc} "1 ICON \"${DPU_HOST_BUILD}/src/stored/mainicon.ico\"\n")
    target_sources(dpu PRIVATE ${rc})

    set(programs dpu dpu-teacher dpu-journal dpu-questions dpu-launcher)
    set(files)
    foreach(program IN LISTS programs)
        list(APPEND files $<TARGET_FILE:${program}>)
    endforeach()
    add_custom_target(windows_run_folder ALL
        COMMAND ${CMAKE_COMMAND} -DRUN_DIR=${DPU_RUN_DIR} -DPREFIX=${DPU_WIN64_PREFIX}
                -DOBJDUMP=${DPU_MINGW_OBJDUMP} "-DPROGRAMS=${files}"
                -P ${PROJECT_SOURCE_DIR}/cmake/windows_deploy.cmake
        COMMENT "Collecting the DLLs and Qt plugins into ${DPU_RUN_DIR}"
        VERBATIM)
    add_dependencies(windows_run_folder run_folder dpu-teacher dpu-launcher)
endfunction()
