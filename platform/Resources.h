#pragma once
// The program's own resources, read in place.

#include <windows.h>

#include <span>

// The bytes of resource name of type in the program's module, valid for the
// life of the process; empty when there is no such resource.
std::span<const BYTE> LoadResourceBytes(const wchar_t* name, const wchar_t* type);
