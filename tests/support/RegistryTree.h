#pragma once
// A whole branch of the registry as data, to compare what an operation left
// behind with what was there before it ran.

#include <windows.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

struct RawValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    bool operator==(const RawValue&) const = default;
};
void PrintTo(const RawValue& value, std::ostream* out);

// Each key of the branch, by its path below the branch's top ("" for the top
// itself), with all its values by name.
using RegistryTree = std::map<std::wstring, std::map<std::wstring, RawValue>>;

// The branch below root\path; empty when the key does not exist.
RegistryTree ReadTree(HKEY root, const std::wstring& path);
