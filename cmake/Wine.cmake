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

# pivora_wine_prefix(TARGET DPI SUFFIX [x11]): a test prefix at DPI dots per
# inch, created by target TARGET, with its run script wine-run${SUFFIX}.sh and
# its server script wine-server${SUFFIX}.sh in the build folder. The test
# prefixes run windows on Wine's null display driver: headless and fast. A
# process takes the dots per inch from its prefix when it starts, so each
# screen the tests run on has a prefix, and a wineserver, of its own. With
# x11, the prefix draws through Wine's X11 driver, the demo's, on a virtual
# screen of a VGA device's size (Xvfb) that its server script starts and ends
# with the wineserver; the number of that screen's display is kept in the
# file TARGET.display.
function(pivora_wine_prefix target dpi suffix)
    set(driver null)
    set(PIVORA_DISPLAY_FILE "")
    if(ARGV3 STREQUAL x11)
        set(driver x11)
        set(PIVORA_DISPLAY_FILE ${CMAKE_BINARY_DIR}/${target}.display)
    endif()
    set(PIVORA_WINEPREFIX ${CMAKE_BINARY_DIR}/${target})
    foreach(script wine-run wine-server)
        configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script}.sh.in
            ${CMAKE_BINARY_DIR}/${script}${suffix}.sh
            FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
            WORLD_READ WORLD_EXECUTE @ONLY)
    endforeach()
    # The stamp lies outside the prefix: the build deletes a custom command's
    # output when the command changes, and a prefix must not lose a file.
    set(stamp ${CMAKE_BINARY_DIR}/${target}.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E env WINEARCH=${PIVORA_WINEARCH}
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine-prefix.sh
            ${PIVORA_WINE} ${PIVORA_WINEPREFIX} ${driver} ${dpi}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine-prefix.sh
        COMMENT "Creating the Wine prefix for the tests at ${dpi} dpi"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${stamp})
endfunction()

pivora_wine_prefix(wineprefix 96 "")
pivora_wine_prefix(wineprefix-192dpi 192 -192dpi)
pivora_wine_prefix(wineprefix-x11 192 -x11 x11)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
