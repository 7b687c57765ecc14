#pragma once
// Real files and folders that a test creates for itself and removes again.

#include <windows.h>

#include <string>
#include <vector>

// A name that no other test process picks: prefix, process id and a counter.
std::wstring UniqueName(const std::wstring& prefix);

// The Windows folder (C:\windows) and the user's temporary folder, as Win32
// names them, without a trailing backslash.
std::wstring WindowsFolder();
std::wstring TempFolder();

// Path without its drive: "C:\windows\x" gives "\windows\x", the way the
// device writes it.
std::wstring WithoutDrive(const std::wstring& path);

// The test program's own path, asked with room to spare.
std::wstring OwnPath();

bool FileIsThere(const std::wstring& path);
// The names of the files (not folders) directly in folder, sorted.
std::vector<std::wstring> FileNamesIn(const std::wstring& folder);

// Removes a folder and everything below it; a link is removed, not entered,
// so a link back up the tree is no loop.
void RemoveTree(const std::wstring& path);

// An empty file at path for the lifetime of the object.
class ScratchFile {
public:
    explicit ScratchFile(std::wstring path);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// A fresh folder for the lifetime of the object, removed with what it holds.
class ScratchFolder {
public:
    // A folder of its own in the temporary folder.
    ScratchFolder();
    // The folder at path; whatever was there before is removed first.
    explicit ScratchFolder(std::wstring path);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Without a trailing backslash.
    const std::wstring& Path() const { return m_path; }
    // Creates the folder at relative (and the folders above it); answers its full path.
    std::wstring MakeFolder(const std::wstring& relative, DWORD attributes = 0) const;
    std::wstring MakeFile(const std::wstring& relative, const std::string& content = {}) const;

private:
    std::wstring m_path;
};
