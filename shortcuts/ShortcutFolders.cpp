#include "shortcuts/ShortcutFolders.h"

#include "platform/Files.h"
#include "platform/Names.h"
#include "platform/StableOrder.h"

#include <shlobj.h>

#include <algorithm>
#include <tuple>
#include <utility>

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

void SortFolderPaths(std::vector<std::wstring>& paths)
{
    StableSort(paths, [](const std::wstring& a, const std::wstring& b) {
        return CompareNames(a, b) < 0;
    });
}

namespace {

struct IdentityOrder {
    bool operator()(const FileIdentity& a, const FileIdentity& b) const
    {
        return std::tie(a.volume, a.indexHigh, a.indexLow) <
               std::tie(b.volume, b.indexHigh, b.indexLow);
    }
};

// A folder met in a listing: its full path (no trailing backslash), its
// path relative to Programs, and whether it is a link (or junction).
struct MetFolder {
    std::wstring path;
    std::wstring relative;
    bool link;
};

// The order of the folders' entries in the list: the folders below one
// folder all begin with its relative path and a backslash, so in this order
// they follow those of every folder before it, level by level.
bool EntriesBefore(const MetFolder& a, const MetFolder& b)
{
    return CompareNames(a.relative + L'\\', b.relative + L'\\') < 0;
}

// One scan, level by level, so that a full list holds the shallowest
// folders: every folder of a level is listed before any of the next, and
// when a level holds more than the room left, the first ones in the sorted
// order take it. The tree's own folders go first, then the folders that
// links lead to, level by level below the links. Within the tree's own
// folders one path leads to each folder, so until the first link is entered
// the folders entered are only noted by path; from then on every folder
// entered is known by its identity.
class FolderScan {
public:
    FolderScan(const std::wstring& programsPath, const FolderListing& listFolder,
               const FolderIdentityLookup& identify, std::vector<std::wstring>& subfolders)
        : m_programsPath(programsPath), m_listFolder(listFolder), m_identify(identify),
          m_subfolders(subfolders)
    {
    }

    // Answers whether folders were left out. start ends in a backslash.
    bool Run(const std::wstring& start)
    {
        m_enteredPaths.push_back(start);
        std::vector<MetFolder> level{{start.substr(0, start.size() - 1), L"", false}};
        for (int depth = 1; !level.empty(); ++depth) {
            std::vector<MetFolder> found = ListLevel(level);
            if (!Take(found))
                return true;
            level.clear();
            for (MetFolder& folder : found) {
                if (depth == kMaxFolderDepth)
                    m_bounded.push_back(std::move(folder));
                else if (folder.link)
                    LinksAt(depth).push_back(std::move(folder));
                else {
                    m_enteredPaths.push_back(folder.path);
                    level.push_back(std::move(folder));
                }
            }
        }
        if (!m_links.empty()) {
            for (const std::wstring& entered : m_enteredPaths)
                if (const std::optional<FileIdentity> identity = m_identify(entered))
                    Enter(*identity);
            m_enteredPaths.clear();
        }
        // The links' folders, level by level, each level's in the order of
        // their entries, so that of two paths to one folder the first in
        // that order is the one entered.
        for (int depth = 1; depth < static_cast<int>(m_links.size()); ++depth) {
            std::vector<MetFolder> met = std::exchange(m_links[static_cast<size_t>(depth)], {});
            if (met.empty())
                continue;
            StableSort(met, EntriesBefore);
            level.clear();
            for (MetFolder& folder : met)
                if (FirstEntry(folder.path))
                    level.push_back(std::move(folder));
            std::vector<MetFolder> found = ListLevel(level);
            if (!Take(found))
                return true;
            for (MetFolder& folder : found) {
                if (depth + 1 == kMaxFolderDepth)
                    m_bounded.push_back(std::move(folder));
                else
                    LinksAt(depth + 1).push_back(std::move(folder));
            }
        }
        // The folders at the depth bound are listed and not entered.
        return std::any_of(m_bounded.begin(), m_bounded.end(), [this](const MetFolder& folder) {
            bool any = false;
            m_listFolder(folder.path + L"\\*.*", [&any](const FolderEntry& entry) {
                any = any || IsSubfolder(entry);
            });
            return any;
        });
    }

private:
    static bool IsSubfolder(const FolderEntry& entry)
    {
        return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && entry.name != L"." &&
               entry.name != L"..";
    }

    // Notes a folder reached through a link; false when it was entered before.
    bool FirstEntry(const std::wstring& path)
    {
        const std::optional<FileIdentity> identity = m_identify(path);
        return !identity || Enter(*identity);
    }

    // Notes a folder entered; false when it was entered before.
    bool Enter(const FileIdentity& identity)
    {
        const auto at = std::lower_bound(m_entered.begin(), m_entered.end(), identity, IdentityOrder{});
        if (at != m_entered.end() && !IdentityOrder{}(identity, *at))
            return false;
        m_entered.insert(at, identity);
        return true;
    }

    // The links met at depth, still to enter.
    std::vector<MetFolder>& LinksAt(int depth)
    {
        const auto at = static_cast<size_t>(depth);
        if (m_links.size() <= at)
            m_links.resize(at + 1);
        return m_links[at];
    }

    // The folders in the folders of level. They are listed in the order of
    // their entries, and once more are found than the list has room for, the
    // folders still to list could only add entries behind those.
    std::vector<MetFolder> ListLevel(std::vector<MetFolder>& level) const
    {
        StableSort(level, EntriesBefore);
        const size_t room = Room();
        std::vector<MetFolder> found;
        for (size_t at = 0; at < level.size(); ++at) {
            if (found.size() > room && EntriesBefore(level[at - 1], level[at]))
                break;
            const std::wstring& folder = level[at].path;
            m_listFolder(folder + L"\\*.*", [&](const FolderEntry& entry) {
                if (!IsSubfolder(entry))
                    return;
                std::wstring path = folder + L'\\';
                path += entry.name;
                std::wstring relative = RelativeFolderPath(path, m_programsPath);
                found.push_back({std::move(path), std::move(relative),
                                 (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
            });
        }
        return found;
    }

    size_t Room() const
    {
        return kMaxFolderEntries - std::min(m_subfolders.size(), kMaxFolderEntries);
    }

    // Lists the folders found; false when they do not all fit, and then the
    // first in the sorted order fill the list.
    bool Take(std::vector<MetFolder>& found)
    {
        const size_t room = Room();
        const bool fits = found.size() <= room;
        if (!fits) {
            StableSort(found, [](const MetFolder& a, const MetFolder& b) {
                return CompareNames(a.relative, b.relative) < 0;
            });
            found.resize(room);
        }
        for (const MetFolder& folder : found)
            m_subfolders.push_back(folder.relative);
        return fits;
    }

    const std::wstring& m_programsPath;
    const FolderListing& m_listFolder;
    const FolderIdentityLookup& m_identify;
    std::vector<std::wstring>& m_subfolders;
    // The links met, and the folders found below them, by their level.
    // By depth: the links met there, still to enter.
    std::vector<std::vector<MetFolder>> m_links;
    std::vector<MetFolder> m_bounded;
    std::vector<std::wstring> m_enteredPaths;
    // Sorted in IdentityOrder.
    std::vector<FileIdentity> m_entered;
};

} // namespace

bool ScanSubfolders(const std::wstring& folder, const std::wstring& programsPath,
                    const FolderListing& listFolder, const FolderIdentityLookup& identify,
                    std::vector<std::wstring>& subfolders)
{
    const bool cut = FolderScan(programsPath, listFolder, identify, subfolders).Run(folder);
    SortFolderPaths(subfolders);
    return cut;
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
