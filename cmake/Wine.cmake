# Wine as the cross-compiling emulator, with prefixes of the build's own. The
# x86-64 build runs under the 64-bit loader; the 32-bit build under the
# 32-bit one, in prefixes that are 32-bit throughout (WINEARCH win32), as the
# device is.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    find_program(WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
    set(PIVORA_WINE ${WINE64})
    set(PIVORA_WINEARCH win64)
else()
    find_program(WINE32 wine PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
    set(PIVORA_WINE ${WINE32})
    set(PIVORA_WINEARCH win32)
endif()
get_filename_component(_wine_dir ${PIVORA_WINE} DIRECTORY)
find_program(WINESERVER wineserver PATHS ${_wine_dir} NO_DEFAULT_PATH REQUIRED)

# pivora_wine_prefix(TARGET DPI [X11] [FROM BASE]): a prefix at DPI dots per
# inch, made by target TARGET in the build folder, with its run script
# wine-run.sh and its server script wine-server.sh beside it, named after it
# (wineprefix-192dpi: wine-run-192dpi.sh). The prefixes run windows on Wine's
# null display driver: headless and fast. A process takes the dots per inch
# from its prefix when it starts, so each screen the tests run on has a
# prefix, and a wineserver, of its own. With X11, the prefix draws through
# Wine's X11 driver, the demo's, on a virtual screen of a VGA device's size
# (Xvfb) that its server script starts and ends with the wineserver, inside a
# virtual desktop of Wine's of the same size, whose display modes include
# smaller ones (wine-prefix.sh x11-desktop). FROM makes the prefix from a copy
# of prefix BASE (wine-prefix-copy.sh), in place of a Wine start-up of its own.
function(pivora_wine_prefix target dpi)
    cmake_parse_arguments(PREFIX "X11" "FROM" "" ${ARGN})
    set(driver null)
    if(PREFIX_X11)
        set(driver x11-desktop)
    endif()
    set_property(GLOBAL PROPERTY PIVORA_PREFIX_DRIVER_${target} ${driver})
    set(prefix ${CMAKE_BINARY_DIR}/${target})
    _pivora_wine_scripts(${target} ${prefix} ${CMAKE_BINARY_DIR} ${driver} "" "")
    # The stamp lies outside the prefix: the build deletes a custom command's
    # output when the command changes, and a prefix must not lose a file.
    set(stamp ${CMAKE_BINARY_DIR}/${target}.stamp)
    set(copy "")
    set(base_stamp "")
    if(PREFIX_FROM)
        set(copy COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine-prefix-copy.sh
            ${WINESERVER} ${CMAKE_BINARY_DIR}/${PREFIX_FROM} ${prefix})
        get_property(base_stamp GLOBAL PROPERTY PIVORA_PREFIX_STAMP_${PREFIX_FROM})
    endif()
    add_custom_command(OUTPUT ${stamp}
        ${copy}
        COMMAND ${CMAKE_COMMAND} -E env WINEARCH=${PIVORA_WINEARCH}
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine-prefix.sh
            ${PIVORA_WINE} ${prefix} ${driver} ${dpi}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine-prefix.sh
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine-prefix-copy.sh ${base_stamp}
        COMMENT "Creating the Wine prefix for the tests at ${dpi} dpi"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${stamp})
    if(PREFIX_FROM)
        add_dependencies(${target} ${PREFIX_FROM})
    endif()
    set_property(GLOBAL PROPERTY PIVORA_PREFIX_STAMP_${target} ${stamp})
endfunction()

# pivora_wine_prefix_copy(NAME TEMPLATE [ONE_PROCESSOR] [RUN_LIMIT SECONDS]):
# a prefix of its own for one group of tests, test-prefixes/NAME in the build
# folder, made by target wineprefix-NAME as a copy of TEMPLATE's (a
# pivora_wine_prefix target): the same screen and display driver, with a
# wineserver, a desktop and a registry of its own, and, on the X11 driver, a
# virtual screen of its own. Its run and server scripts are
# test-prefixes/wine-run-NAME.sh and wine-server-NAME.sh. ONE_PROCESSOR keeps the prefix's server and processes
# on one processor, as the device has, and one that no other such prefix of
# either build takes while there are enough: counted from the last that the
# build may run on, the x86-64 build's prefixes take every other one, the
# 32-bit build's those between. Its run script ends a program that runs for
# longer than RUN_LIMIT seconds.
function(pivora_wine_prefix_copy name template)
    cmake_parse_arguments(COPY "ONE_PROCESSOR" "RUN_LIMIT" "" ${ARGN})
    set(processor "")
    if(COPY_ONE_PROCESSOR)
        get_property(taken GLOBAL PROPERTY PIVORA_ONE_PROCESSOR_PREFIXES)
        if(NOT taken)
            set(taken 0)
        endif()
        set(between 0)
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            set(between 1)
        endif()
        math(EXPR processor "2 * ${taken} + ${between}")
        math(EXPR taken "${taken} + 1")
        set_property(GLOBAL PROPERTY PIVORA_ONE_PROCESSOR_PREFIXES ${taken})
    endif()
    set(target wineprefix-${name})
    set(folder ${CMAKE_BINARY_DIR}/test-prefixes)
    set(prefix ${folder}/${name})
    get_property(driver GLOBAL PROPERTY PIVORA_PREFIX_DRIVER_${template})
    get_property(template_stamp GLOBAL PROPERTY PIVORA_PREFIX_STAMP_${template})
    _pivora_wine_scripts(${target} ${prefix} ${folder} ${driver} "${processor}"
        "${COPY_RUN_LIMIT}")
    set(stamp ${folder}/${name}.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine-prefix-copy.sh
            ${WINESERVER} ${CMAKE_BINARY_DIR}/${template} ${prefix}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine-prefix-copy.sh ${template_stamp}
        COMMENT "Copying the Wine prefix ${template} for ${name}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${stamp})
    add_dependencies(${target} ${template})
endfunction()

# The run and server scripts of prefix TARGET at PREFIX, in FOLDER; what the
# prefix's wineserver prints is kept in PREFIX.server.log, and on the X11
# driver the number of the virtual screen's display in PREFIX.display. A
# PROCESSOR that is not empty keeps the prefix on one processor, that many
# from the last (one-processor.sh); a RUN_LIMIT that is not empty ends a
# program of the run script after that many seconds.
function(_pivora_wine_scripts target prefix folder driver processor run_limit)
    set(PIVORA_WINEPREFIX ${prefix})
    set(PIVORA_RUN_LIMIT ${run_limit})
    set(PIVORA_ON_ONE_PROCESSOR "")
    if(NOT processor STREQUAL "")
        set(PIVORA_ON_ONE_PROCESSOR
            "\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/one-processor.sh\" ${processor}")
    endif()
    set(PIVORA_SERVER_LOG ${prefix}.server.log)
    set(PIVORA_DISPLAY_FILE "")
    if(driver MATCHES "^x11")
        set(PIVORA_DISPLAY_FILE ${prefix}.display)
    endif()
    string(REGEX REPLACE "^wineprefix" "" suffix ${target})
    foreach(script wine-run wine-server)
        configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script}.sh.in
            ${folder}/${script}${suffix}.sh
            FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
            WORLD_READ WORLD_EXECUTE @ONLY)
    endforeach()
endfunction()

pivora_wine_prefix(wineprefix 96)
pivora_wine_prefix(wineprefix-192dpi 192 FROM wineprefix)
pivora_wine_prefix(wineprefix-x11 192 X11 FROM wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
