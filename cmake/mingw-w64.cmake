# Cross-compiles for Windows with Debian's mingw-w64 (win32 threads), for the
# processor that the including toolchain file names in PIVORA_MINGW_TARGET.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER /usr/bin/${PIVORA_MINGW_TARGET}-gcc-win32)
set(CMAKE_CXX_COMPILER /usr/bin/${PIVORA_MINGW_TARGET}-g++-win32)
set(CMAKE_RC_COMPILER /usr/bin/${PIVORA_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PIVORA_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Without the mingw runtime linked in, an exe exits with code 53 under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Every program is linked by lld, through the driver (cmake/link-lld.sh), so
# that the linker drops the functions that nothing calls; all but pivora.exe,
# which is compiled whole at its link (app/CMakeLists.txt).
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/link-lld.sh)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/link-lld.sh)
