/*
 * Finds, loads and locks a resource in the running executable, handing out a view that needs no
 * freeing.
 */
#include "platform/Resources.h"

std::span<const BYTE> LoadResourceBytes(const wchar_t* name, const wchar_t* type)
{
    const HMODULE module = ::GetModuleHandleW(nullptr);
    const HRSRC found = ::FindResourceW(module, name, type);
    if (!found)
        return {};
    const HGLOBAL loaded = ::LoadResource(module, found);
    const auto* bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    if (!bytes)
        return {};
    // The size comes from the found handle, not the loaded one.
    return {bytes, ::SizeofResource(module, found)};
}
