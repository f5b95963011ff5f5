# cmake -DRUN_DIR=... -DPREFIX=... -DOBJDUMP=... -DPROGRAMS="a.exe;b.exe" -P windows_deploy.cmake
#
# Puts beside the Windows programs in RUN_DIR everything they load that
# Windows itself does not have: Debian has no windeployqt, so the imports of
# each program and plugin are read from its PE header (objdump -p) and
# followed, DLL by DLL, through PREFIX/bin. A DLL that is not there is taken
# for one of the system's (KERNEL32, msvcrt, WINMM...). Then the Qt plugins the
# windows load (the Windows platform, the native style, the JPEG, GIF and ICO
# readers), qt.conf that tells Qt to find them here, and Qt's Ukrainian texts
# for its own dialogs.
cmake_minimum_required(VERSION 3.25)

foreach(var RUN_DIR PREFIX OBJDUMP PROGRAMS)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "windows_deploy.cmake needs -D${var}=")
    endif()
endforeach()

set(plugins)
foreach(folder platforms styles imageformats)
    if(folder STREQUAL "platforms")
        set(found ${PREFIX}/plugins/platforms/qwindows.dll)
    else()
        file(GLOB found ${PREFIX}/plugins/${folder}/*.dll)
    endif()
    foreach(plugin IN LISTS found)
        file(COPY ${plugin} DESTINATION ${RUN_DIR}/${folder})
        get_filename_component(name ${plugin} NAME)
        list(APPEND plugins ${RUN_DIR}/${folder}/${name})
    endforeach()
endforeach()
if(NOT EXISTS ${RUN_DIR}/platforms/qwindows.dll)
    message(FATAL_ERROR "${PREFIX}/plugins/platforms/qwindows.dll is missing: no Qt window could open")
endif()

# Breadth first over the import tables; names compare without case, as
# Windows compares them.
set(queue ${PROGRAMS} ${plugins})
set(seen)
set(system)
while(queue)
    list(POP_FRONT queue binary)
    execute_process(COMMAND ${OBJDUMP} -p ${binary} OUTPUT_VARIABLE header RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${OBJDUMP} cannot read ${binary}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${header}")
    foreach(line IN LISTS imports)
        string(REGEX REPLACE "^DLL Name: +" "" dll "${line}")
        string(STRIP "${dll}" dll)
        string(TOLOWER "${dll}" key)
        if(key IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${key})
        # The prefix's files keep their case (Qt6Core.dll), the import may not.
        file(GLOB candidates ${PREFIX}/bin/*.dll)
        set(source)
        foreach(candidate IN LISTS candidates)
            get_filename_component(name ${candidate} NAME)
            string(TOLOWER "${name}" lower)
            if(lower STREQUAL key)
                set(source ${candidate})
            endif()
        endforeach()
        if(source)
            file(COPY ${source} DESTINATION ${RUN_DIR})
            get_filename_component(name ${source} NAME)
            list(APPEND queue ${RUN_DIR}/${name})
        else()
            list(APPEND system ${dll})
        endif()
    endforeach()
endwhile()
list(SORT system CASE INSENSITIVE)
string(REPLACE ";" " " system "${system}")
message(STATUS "From Windows itself: ${system}")

file(WRITE ${RUN_DIR}/qt.conf.new "[Paths]\nPlugins = .\nTranslations = translations\n")
file(RENAME ${RUN_DIR}/qt.conf.new ${RUN_DIR}/qt.conf)

# Qt's own Ukrainian texts (Debian's qt6-translations-l10n, the same files
# the Linux programs load); without them Qt's dialogs stay in English.
foreach(qm qtbase_uk.qm)
    if(EXISTS /usr/share/qt6/translations/${qm})
        file(COPY /usr/share/qt6/translations/${qm} DESTINATION ${RUN_DIR}/translations)
    endif()
endforeach()
