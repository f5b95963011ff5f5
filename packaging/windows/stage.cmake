# cmake -DRUN_DIR= -DSTAGE= -DSTRIP= -DRESULTS= -DDATA= -P stage.cmake
#
# The installer's files from the Windows run folder: the programs (the
# launcher among them) and DLLs stripped, the plugin folders and qt.conf at
# the top; every other file (pictures, sounds, music, the question file) under
# DATA\, which the launcher fills each account's working folder from; the
# run folder's results log left out, so no installation ever carries test
# results: DATA\ gets an empty one, as the Linux installation has, which the
# launcher copies only where an account has none. Writes files.nsh and
# delete.nsh beside STAGE: the installer's File lines and the uninstaller's
# Delete lines, so the uninstaller removes what was installed and nothing else.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/${DATA})
file(GLOB entries RELATIVE ${RUN_DIR} ${RUN_DIR}/*)
set(installed)
foreach(name IN LISTS entries)
    set(from ${RUN_DIR}/${name})
    if(name STREQUAL RESULTS)
        continue()
    elseif(IS_DIRECTORY ${from})
        file(COPY ${from} DESTINATION ${STAGE})
        file(GLOB_RECURSE inner RELATIVE ${STAGE} ${STAGE}/${name}/*)
        list(APPEND installed ${inner})
    elseif(name MATCHES "\\.(exe|dll)$")
        execute_process(COMMAND ${STRIP} --strip-unneeded -o ${STAGE}/${name} ${from} RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "${STRIP} failed on ${from}")
        endif()
        list(APPEND installed ${name})
    elseif(name STREQUAL "qt.conf")
        file(COPY ${from} DESTINATION ${STAGE})
        list(APPEND installed ${name})
    else()
        file(COPY ${from} DESTINATION ${STAGE}/${DATA})
        list(APPEND installed ${DATA}/${name})
    endif()
endforeach()

file(WRITE ${STAGE}/${DATA}/${RESULTS} "")
list(APPEND installed ${DATA}/${RESULTS})

list(SORT installed)
set(files "")
set(deletes "")
set(folders)
foreach(path IN LISTS installed)
    string(REPLACE "/" "\\" win "${path}")
    get_filename_component(dir "${path}" DIRECTORY)
    string(REPLACE "/" "\\" windir "${dir}")
    if(dir)
        string(APPEND files "SetOutPath \"$INSTDIR\\${windir}\"\n")
        list(APPEND folders ${windir})
    else()
        string(APPEND files "SetOutPath \"$INSTDIR\"\n")
    endif()
    string(APPEND files "File \"${STAGE}/${path}\"\n")
    string(APPEND deletes "Delete \"$INSTDIR\\${win}\"\n")
endforeach()
list(REMOVE_DUPLICATES folders)
# Deepest first; RMDir without /r leaves a folder someone put files in.
list(SORT folders ORDER DESCENDING)
foreach(dir IN LISTS folders)
    string(APPEND deletes "RMDir \"$INSTDIR\\${dir}\"\n")
endforeach()
file(WRITE ${STAGE}/../files.nsh "${files}")
file(WRITE ${STAGE}/../delete.nsh "${deletes}")
