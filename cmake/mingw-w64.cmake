# Cross-compiles for Windows with Debian's mingw-w64 (posix threads), for the
# processor that the including toolchain file names in PIVORA_MINGW_TARGET.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER /usr/bin/${PIVORA_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${PIVORA_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${PIVORA_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PIVORA_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Without the mingw runtime linked in, an exe exits with code 53 under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
