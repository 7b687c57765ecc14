#include "shortcuts/ShortcutFolders.h"

#include "engine/Profiles.h"
#include "platform/Files.h"

#include <shlobj.h>

#include <algorithm>

bool ListFolder(const std::wstring& pattern, const FolderVisitor& visit)
{
    FileSearch search;
    if (!search.First(pattern))
        return false;
    do
        visit({search.Entry().cFileName, search.Entry().dwFileAttributes});
    while (search.Next());
    return true;
}

void QueryShellFolderPaths(const SpecialFolderLookup& lookup, std::wstring& startMenuPath,
                           std::wstring& programsPath)
{
    if (const std::wstring path = lookup(CSIDL_STARTMENU); !path.empty())
        startMenuPath = path + L'\\';
    if (const std::wstring path = lookup(CSIDL_PROGRAMS); !path.empty())
        programsPath = path + L'\\';
}

std::wstring RelativeFolderPath(const std::wstring& path, const std::wstring& programsPath)
{
    if (path.starts_with(programsPath))
        return path.substr(programsPath.size());
    return path;
}

void InsertSorted(std::vector<std::wstring>& paths, std::wstring path)
{
    const auto place = std::upper_bound(
        paths.begin(), paths.end(), path,
        [](const std::wstring& a, const std::wstring& b) { return CompareNames(a, b) < 0; });
    paths.insert(place, std::move(path));
}

void ScanSubfolders(const std::wstring& folder, const std::wstring& programsPath,
                    const FolderListing& listFolder, std::vector<std::wstring>& subfolders)
{
    listFolder(folder + L"*.*", [&](const FolderEntry& entry) {
        if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || entry.name == L"." ||
            entry.name == L"..")
            return;
        std::wstring path = folder;
        path += entry.name;
        InsertSorted(subfolders, RelativeFolderPath(path, programsPath));
        if ((entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            ScanSubfolders(path + L'\\', programsPath, listFolder, subfolders);
    });
}

std::wstring ComposeShortcutPath(int selection, const std::wstring& entryText,
                                 const std::wstring& startMenuPath,
                                 const std::wstring& programsPath, const std::wstring& fileName)
{
    std::wstring path;
    if (selection == 0)
        path = startMenuPath;
    else if (selection == 1)
        path = programsPath;
    else if (selection >= 2)
        path = programsPath + entryText + L'\\';
    else
        return path;
    if (!path.empty())
        path += fileName;
    return path;
}
