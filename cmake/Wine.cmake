# Wine as the cross-compiling emulator, with a prefix of the build's own.
find_program(WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
get_filename_component(_wine_dir ${WINE64} DIRECTORY)
find_program(WINESERVER wineserver PATHS ${_wine_dir} NO_DEFAULT_PATH REQUIRED)

set(PIVORA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-server.sh.in ${CMAKE_BINARY_DIR}/wine-server.sh
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)

# The test prefix runs windows on Wine's null display driver: headless and fast.
add_custom_command(OUTPUT ${PIVORA_WINEPREFIX}/system.reg
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine-prefix.sh ${WINE64} ${PIVORA_WINEPREFIX} null
    COMMENT "Creating the Wine prefix for the tests"
    VERBATIM)
add_custom_target(wineprefix ALL DEPENDS ${PIVORA_WINEPREFIX}/system.reg)
