#include "shortcuts/ShortcutFolders.h"

#include "engine/Profiles.h"
#include "platform/Files.h"

#include <shlobj.h>

#include <algorithm>

bool ListFolder(const std::wstring& pattern, const FolderVisitor& visit)
{
    CFileSearch search;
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

namespace {

// A folder on the scan's way down, by the path the scan took to it.
struct EnteredFolder {
    std::wstring path;
    std::optional<FileIdentity> identity;  // once looked up
    bool looked = false;
};

// One scan: what it is given, and the folders entered on the way down to the
// folder being listed, from the starting folder on. Only a way down that has
// passed a link can come back to a folder on it (a folder reached by its
// parent alone lies below every folder above it), so identities are looked
// up below links only, and each folder's once: a tree without links costs no
// lookup at all.
struct FolderScan {
    const std::wstring& programsPath;
    const FolderListing& listFolder;
    const FolderIdentityLookup& identify;
    std::vector<std::wstring>& subfolders;
    std::vector<EnteredFolder> entered;

    const std::optional<FileIdentity>& LookUp(EnteredFolder& folder)
    {
        if (!folder.looked) {
            folder.identity = identify(folder.path);
            folder.looked = true;
        }
        return folder.identity;
    }

    bool IsOnTheWayDown(const std::optional<FileIdentity>& identity)
    {
        if (!identity)
            return false;
        for (EnteredFolder& folder : entered)
            if (LookUp(folder) == identity)
                return true;
        return false;
    }

    // Lists folder, whose entries lie depth levels below the scan's start;
    // throughLink tells whether the way down to it passed a link.
    void List(const std::wstring& folder, int depth, bool throughLink)
    {
        listFolder(folder + L"*.*", [&](const FolderEntry& entry) {
            if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || entry.name == L"." ||
                entry.name == L"..")
                return;
            std::wstring path = folder;
            path += entry.name;
            InsertSorted(subfolders, RelativeFolderPath(path, programsPath));
            if (depth == kMaxFolderDepth)
                return;
            EnteredFolder next{path, std::nullopt, false};
            const bool belowLink =
                throughLink || (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            if (belowLink && IsOnTheWayDown(LookUp(next)))
                return;
            entered.push_back(std::move(next));
            List(path + L'\\', depth + 1, belowLink);
            entered.pop_back();
        });
    }
};

} // namespace

void ScanSubfolders(const std::wstring& folder, const std::wstring& programsPath,
                    const FolderListing& listFolder, const FolderIdentityLookup& identify,
                    std::vector<std::wstring>& subfolders)
{
    FolderScan scan{programsPath, listFolder, identify, subfolders, {}};
    scan.entered.push_back({folder, std::nullopt, false});
    scan.List(folder, 1, false);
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
