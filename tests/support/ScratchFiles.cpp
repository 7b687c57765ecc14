/*
 * Makes real files and folders for a test, deletes them again, and answers small questions about
 * paths. ScratchFile and ScratchFolder create what they stand for in the constructor and throw
 * when that fails, so a finished object is what its destructor cleans up after. ScratchFolder runs
 * RemoveTree at both ends of its life, so leftovers at its path do not reach the next test. The
 * folder helpers strip trailing backslashes because paths are joined here by adding one.
 */
#include "tests/support/ScratchFiles.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace {

// Atomic, so that two threads asking at once get different numbers; the process id in UniqueName
// keeps processes apart.
std::atomic<int> g_nameCount{0};

std::wstring WithoutTrailingBackslash(std::wstring path)
{
    // The limit of 3 keeps a drive root whole: "C:\" stays as it is, while "C:\Temp\" becomes
    // "C:\Temp".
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
    // CREATE_NEW fails when the file exists, so the object cannot take over, and later delete, a
    // file that it did not make.
    const HANDLE file = CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create a scratch file");
    // The handle was opened without sharing; while it stayed open, nobody else could open the
    // file.
    CloseHandle(file);
}

ScratchFile::~ScratchFile()
{
    DeleteFileW(m_path.c_str());
}

void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
    // A path that does not exist ends up here with no search handle, and the calls after the loop
    // then simply fail.
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = path + L'\\' + name;
            // A read-only file or folder refuses to be deleted, so its attributes are reset first;
            // entry still holds the ones that were found.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            const DWORD attributes = entry.dwFileAttributes;
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(child);
            else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryW(child.c_str());
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(search, &entry));
        // An open search keeps the folder in use, so it is closed before the folder itself is
        // removed.
        FindClose(search);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(path.c_str());
}

ScratchFolder::ScratchFolder() : ScratchFolder(TempFolder() + L"\\" + UniqueName(L"pivora-scratch"))
{
}

ScratchFolder::ScratchFolder(std::wstring path) : m_path(std::move(path))
{
    RemoveTree(m_path);
    if (!CreateDirectoryW(m_path.c_str(), nullptr))
        throw std::runtime_error("cannot create a scratch folder");
}

ScratchFolder::~ScratchFolder()
{
    RemoveTree(m_path);
}

std::wstring ScratchFolder::MakeFolder(const std::wstring& relative, DWORD attributes) const
{
    std::wstring path = m_path;
    size_t start = 0;
    // For "a\b" the first pass creates "a" and moves start to 2, the second creates "a\b" and
    // moves start to 4, past the size of 3.
    while (start <= relative.size()) {
        const size_t end = std::min(relative.find(L'\\', start), relative.size());
        path += L'\\' + relative.substr(start, end - start);
        // The result is not looked at, because a folder from an earlier call may already be there.
        CreateDirectoryW(path.c_str(), nullptr);
        start = end + 1;
    }
    if (attributes != 0)
        SetFileAttributesW(path.c_str(), attributes);
    return path;
}

std::wstring ScratchFolder::MakeFile(const std::wstring& relative, const std::string& content) const
{
    // The folders above the file must exist already, through MakeFolder for instance; an existing
    // file is replaced.
    const std::wstring path = m_path + L'\\' + relative;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create a scratch file");
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    return path;
}

std::wstring OwnPath()
{
    wchar_t path[4096] = L"";
    ::GetModuleFileNameW(nullptr, path, 4096);
    return path;
}

bool FileIsThere(const std::wstring& path)
{
    // A folder has attributes too, so it also counts as there.
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> FileNamesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(entry.cFileName);
    while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    // The search returns names in an order that depends on the file system; sorting lets a test
    // compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}
