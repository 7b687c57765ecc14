/*
 * Gives tests unique names, the system folders without a trailing backslash, and files and folders
 * that exist as long as their objects do.
 */
#include "tests/engine/ScratchFiles.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

namespace {

std::atomic<int> g_nameCount{0};

std::wstring WithoutTrailingBackslash(std::wstring path)
{
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return path;
}

} // namespace

std::wstring UniqueName(const std::wstring& prefix)
{
    return prefix + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++g_nameCount);
}

std::wstring WindowsFolder()
{
    wchar_t folder[MAX_PATH] = L"";
    GetWindowsDirectoryW(folder, MAX_PATH);
    return WithoutTrailingBackslash(folder);
}

std::wstring TempFolder()
{
    wchar_t folder[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, folder);
    return WithoutTrailingBackslash(folder);
}

std::wstring WithoutDrive(const std::wstring& path)
{
    return path.size() >= 2 && path[1] == L':' ? path.substr(2) : path;
}

ScratchFile::ScratchFile(std::wstring path) : m_path(std::move(path))
{
    // CREATE_NEW fails on a file that is already there; the constructor then throws, no destructor
    // runs, and that file is not deleted.
    const HANDLE file = CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create a scratch file");
    CloseHandle(file);
}

ScratchFile::~ScratchFile()
{
    DeleteFileW(m_path.c_str());
}

ScratchFolder::ScratchFolder(std::wstring path) : m_path(std::move(path))
{
    if (!CreateDirectoryW(m_path.c_str(), nullptr))
        throw std::runtime_error("cannot create a scratch folder");
}

ScratchFolder::~ScratchFolder()
{
    // The overload with an error code reports a failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(m_path), ignored);
}
