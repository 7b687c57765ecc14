/*
 * Reads a whole file as raw bytes and converts text between UTF-8 and UTF-16. The reading leaves
 * the bytes as they are, so a caller that wants text decodes them itself.
 */
#include "tests/support/FileContent.h"

#include <windows.h>

std::string ReadFileBytes(const std::wstring& path)
{
    // Without write and delete sharing the open would fail while another process holds the file
    // open with such access.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        content.append(buffer, read);
    ::CloseHandle(file);
    return content;
}

std::wstring Utf8ToWide(const std::string& text)
{
    // The first call, without a buffer, answers the length needed. As the input's length is given,
    // no terminator is counted: the two bytes C3 A9 make one wide character.
    std::wstring wide(::MultiByteToWideChar(CP_UTF8, 0, text.data(),
                                            static_cast<int>(text.size()), nullptr, 0),
                      L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          static_cast<int>(wide.size()));
    return wide;
}

std::string WideToUtf8(const std::wstring& text)
{
    std::string narrow(::WideCharToMultiByte(CP_UTF8, 0, text.data(),
                                             static_cast<int>(text.size()), nullptr, 0, nullptr,
                                             nullptr),
                       '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                          static_cast<int>(narrow.size()), nullptr, nullptr);
    return narrow;
}
