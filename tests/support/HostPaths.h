#pragma once
// Paths of the build, handed to tests as Linux paths at compile time, as the
// Windows programs under Wine see them (drive Z: is the Linux root).

#include <string>

inline std::wstring HostPath(const char* linuxPath)
{
    std::wstring path = L"Z:";
    for (const char* c = linuxPath; *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return path;
}
