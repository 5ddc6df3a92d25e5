# Fails when an include crosses the layers the program is built in:
#  - core/ (but the main window, core/jvMain*) never includes the dispatcher;
#  - the dispatcher never includes the main window (core/jvMain*): it meets it through what
#    pl_SessionSetup hands it and through its own signals;
#  - the windows (forms/, lists/, files/, print/, browser/, core/widgets/) never include the
#    dispatcher: they talk to it through signals;
#  - the test server and the tools in tools/ include no client code but the settings-record writer;
#  - every quoted include names its folder from the repository root, or is a file of its own folder.
# Run as: cmake -DSOURCE_DIR=<repository> -P check_layering.cmake

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "check_layering: SOURCE_DIR not given")
endif()

set(client_dirs core dispatcher forms lists files print browser)
set(tool_allowed "core/SessionRecord.h")
set(failures "")

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/core/*.h ${SOURCE_DIR}/core/*.cpp
    ${SOURCE_DIR}/dispatcher/*.h ${SOURCE_DIR}/dispatcher/*.cpp
    ${SOURCE_DIR}/forms/*.h ${SOURCE_DIR}/forms/*.cpp
    ${SOURCE_DIR}/lists/*.h ${SOURCE_DIR}/lists/*.cpp
    ${SOURCE_DIR}/files/*.h ${SOURCE_DIR}/files/*.cpp
    ${SOURCE_DIR}/print/*.h ${SOURCE_DIR}/print/*.cpp
    ${SOURCE_DIR}/browser/*.h ${SOURCE_DIR}/browser/*.cpp
    ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp
    ${SOURCE_DIR}/main.cpp)

foreach(file ${files})
    get_filename_component(dir ${file} DIRECTORY)
    get_filename_component(name ${file} NAME)
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" inc "${line}")
        if(inc MATCHES "\\.moc$" OR inc MATCHES "^moc_" OR inc MATCHES "^ui_")
            continue()
        endif()
        set(local FALSE)
        if(dir AND EXISTS ${SOURCE_DIR}/${dir}/${inc})
            set(local TRUE)
        endif()
        if(NOT local AND NOT EXISTS ${SOURCE_DIR}/${inc})
            list(APPEND failures "${file}: \"${inc}\" does not name its folder")
            continue()
        endif()
        # The folder of project code the include reaches, from the repository root.
        if(local)
            set(target "${dir}/${inc}")
        else()
            set(target "${inc}")
        endif()
        string(REGEX MATCH "^[^/]+" top "${target}")

        if(file MATCHES "^core/" AND NOT name MATCHES "^jvMain" AND top STREQUAL "dispatcher")
            list(APPEND failures "${file}: core includes the dispatcher (${inc})")
        endif()
        if(file MATCHES "^dispatcher/" AND target MATCHES "^core/jvMain")
            list(APPEND failures "${file}: the dispatcher includes the main window (${inc})")
        endif()
        if(file MATCHES "^(forms|lists|files|print|browser|core/widgets)/" AND top STREQUAL "dispatcher")
            list(APPEND failures "${file}: a window includes the dispatcher (${inc})")
        endif()
        if(file MATCHES "^tools/")
            list(FIND client_dirs "${top}" client)
            list(FIND tool_allowed "${target}" allowed)
            if(client GREATER -1 AND allowed EQUAL -1)
                list(APPEND failures "${file}: the tools include client code (${inc})")
            endif()
        endif()
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "Layering check failed:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "Layering check: ${count} files, no crossing")
