#include "platform/Files.h"
#include "platform/Text.h"

#include <vector>

namespace {

// "C:" under Wine, as on any Windows installation.
std::wstring SystemDrive()
{
    wchar_t folder[MAX_PATH] = L"";
    if (GetWindowsDirectoryW(folder, MAX_PATH) >= 2 && folder[1] == L':')
        return std::wstring(folder, 2);
    return L"C:";
}

} // namespace

std::wstring ResolveDevicePath(const std::wstring& path)
{
    const bool drive = path.size() >= 2 && path[1] == L':';
    const bool unc = path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
    if (path.empty() || drive || unc)
        return path;
    return Joined({SystemDrive(), path[0] == L'\\' ? L"" : L"\\", path});
}

bool CFileSearch::First(const std::wstring& pattern)
{
    // A failed start stores INVALID_HANDLE_VALUE, which counts as no handle, so Next then answers
    // false.
    m_search.Reset(FindFirstFileW(ResolveDevicePath(pattern).c_str(), &m_entry));
    return static_cast<bool>(m_search);
}

bool CFileSearch::Next()
{
    return m_search && FindNextFileW(m_search.Get(), &m_entry);
}

void CFileSearch::Close()
{
    m_search.Reset();
}

// The first-file search takes a path holding a wildcard as a pattern and
// answers for whatever matches it: such a path names no file.
bool FileExists(const std::wstring& path)
{
    if (path.find_first_of(L"*?") != std::wstring::npos)
        return false;
    CFileSearch search;
    return search.First(path);
}

std::optional<FileIdentity> IdentityOf(const std::wstring& path)
{
    // Opened for its attributes only, following links; a folder needs the
    // backup-semantics flag to be opened at all.
    const CHandle file(::CreateFileW(ResolveDevicePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file || !::GetFileInformationByHandle(file.Get(), &information))
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                        information.nFileIndexLow};
}

std::wstring ModulePath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        // A path that does not fit is cut and answers the buffer's full size, so only a smaller
        // length proves it whole; otherwise 260 characters become 520 and the call is repeated.
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}
