#include "platform/Shell.h"

#include "platform/Files.h"
#include "platform/Library.h"

#include <shlobj.h>

#include <string>

BOOL SHDoneButton(HWND, DWORD)
{
    return TRUE;
}

BOOL SHFullScreen(HWND, DWORD)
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
    while (folder.size() > 3 && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

bool SHCreateShortcut(const std::wstring& path, const std::wstring& target)
{
    const std::wstring text = std::to_wstring(target.size()) + L"#" + target;
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                            nullptr, 0, nullptr, nullptr);
    std::string content(bytes, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), content.data(),
                          bytes, nullptr, nullptr);

    const std::wstring filePath = ResolveDevicePath(path);
    const HANDLE file = ::CreateFileW(filePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool whole = ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()),
                                   &written, nullptr) &&
                       written == content.size();
    const bool closed = ::CloseHandle(file) != 0;
    if (whole && closed)
        return true;
    ::DeleteFileW(filePath.c_str());
    return false;
}
