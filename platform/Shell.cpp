#include "platform/Shell.h"

#include "platform/Library.h"

#include <string>

BOOL SHDoneButton(HWND, DWORD)
{
    return TRUE;
}

BOOL SHFullScreen(HWND, DWORD)
{
    return TRUE;
}

BOOL SHSipPreference(HWND, SIPSTATE)
{
    return TRUE;
}

std::wstring SpecialFolderPath(int csidl)
{
    using LookupFunction = BOOL(WINAPI*)(HWND, LPWSTR, int, BOOL);
    static const auto lookup =
        LibraryFunction<LookupFunction>(L"shell32.dll", "SHGetSpecialFolderPathW");
    wchar_t path[MAX_PATH] = L"";
    if (!lookup || !lookup(nullptr, path, csidl, FALSE))
        return {};
    std::wstring folder = path;
    // Stopping at 3 characters keeps a drive root whole: "C:\" stays, "C:\Menu\" becomes
    // "C:\Menu".
    while (folder.size() > 3 && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}
