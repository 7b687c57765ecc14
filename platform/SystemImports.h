#pragma once
// Included before anything else in every compilation of ours (CMakeLists.txt).
// The system's functions throw no C++ exception, and every callback of ours
// catches its own, so none crosses a system frame: declared so, a call into
// the system needs no cleanup of its own for the case that it throws, which
// the unwinder's tables of each function would otherwise hold.
#define DECLSPEC_IMPORT __declspec(dllimport) __attribute__((nothrow))
