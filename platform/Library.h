#pragma once
// Functions of system libraries that only some runs need, loaded when first
// asked for; a library once loaded stays for the life of the process.

#include <windows.h>

// The function name of library, or null when either cannot be found.
template <class Function>
Function LibraryFunction(const wchar_t* library, const char* name)
{
    const HMODULE module = ::LoadLibraryW(library);
    if (!module)
        return nullptr;
    // The detour through void(*)() tells the compiler the cast is meant.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}
