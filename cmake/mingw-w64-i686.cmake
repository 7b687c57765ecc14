# Cross-compiles for 32-bit Windows (x86), the word size of the device.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(PIVORA_MINGW_TARGET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
