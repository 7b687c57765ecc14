#pragma once
// Files and folders with the device's path rule. The device has one tree and
// no current folder: "\Windows\foo.dll" names the same file from anywhere.
// On Win32 such a path would follow the current drive (and one without the
// leading backslash the current folder), so a path that names no drive
// resolves from the root of the system drive here, with or without its
// leading backslash. Paths with a drive letter and UNC paths pass unchanged.

#include "platform/Handle.h"

#include <windows.h>

#include <optional>
#include <string>

std::wstring ResolveDevicePath(const std::wstring& path);

// True when a file or folder exists at path; a path that holds `*` or `?`
// names none.
bool FileExists(const std::wstring& path);

// A first/next/close file search; the search closes itself once.
class CFileSearch {
public:
    // Starts a search for a path or pattern; false when nothing matches.
    bool First(const std::wstring& pattern);
    // Moves to the next match; false at the end.
    bool Next();
    void Close();

    const WIN32_FIND_DATAW& Entry() const { return m_entry; }

private:
    CFindHandle m_search;
    WIN32_FIND_DATAW m_entry{};
};

// What the file system knows a file or folder by: its volume's serial number
// and its index on that volume. Every path that leads to it, through links
// and junctions too, gives the same identity.
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of what path leads to, a folder too; nothing when it cannot be opened.
std::optional<FileIdentity> IdentityOf(const std::wstring& path);

// The running program's own full path, however long it is.
std::wstring ModulePath();
