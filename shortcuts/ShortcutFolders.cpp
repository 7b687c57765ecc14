#include "shortcuts/ShortcutFolders.h"

#include "engine/Profiles.h"
#include "platform/Files.h"

#include <shlobj.h>

#include <algorithm>
#include <set>
#include <tuple>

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
    std::stable_sort(paths.begin(), paths.end(), [](const std::wstring& a, const std::wstring& b) {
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

// A link met in a listing, to be entered once the tree's own folders are.
struct MetLink {
    std::wstring path;
    int depth;  // the levels below the scan's start of the entries it holds
};

// One scan. Within the tree's own folders, one path leads to each folder, so
// until the first link is met the folders entered are only noted by path;
// from then on every folder entered is known by its identity.
class FolderScan {
public:
    FolderScan(const std::wstring& programsPath, const FolderListing& listFolder,
               const FolderIdentityLookup& identify, std::vector<std::wstring>& subfolders)
        : m_programsPath(programsPath), m_listFolder(listFolder), m_identify(identify),
          m_subfolders(subfolders)
    {
    }

    void Run(const std::wstring& start)
    {
        m_enteredPaths.push_back(start);
        List(start, 1);
        // The links met while their folders are entered are taken in turn
        // after them, so each link's subtree, too, goes under the first path.
        while (!m_links.empty() && !Full()) {
            std::vector<MetLink> links = std::move(m_links);
            m_links.clear();
            std::stable_sort(links.begin(), links.end(), [](const MetLink& a, const MetLink& b) {
                return CompareNames(a.path, b.path) < 0;
            });
            for (const MetLink& link : links) {
                if (Full())
                    break;
                if (FirstEntry(link.path))
                    List(link.path + L'\\', link.depth + 1);
            }
        }
    }

private:
    bool Full() const { return m_subfolders.size() >= kMaxFolderEntries; }

    // Notes a folder that is entered; false when it was entered before.
    bool FirstEntry(const std::wstring& path)
    {
        if (!m_linkMet) {
            m_enteredPaths.push_back(path);
            return true;
        }
        if (!m_identified) {
            for (const std::wstring& entered : m_enteredPaths)
                if (const std::optional<FileIdentity> identity = m_identify(entered))
                    m_entered.insert(*identity);
            m_enteredPaths.clear();
            m_identified = true;
        }
        const std::optional<FileIdentity> identity = m_identify(path);
        return !identity || m_entered.insert(*identity).second;
    }

    // Lists folder, whose entries lie depth levels below the scan's start,
    // and enters the folders of the tree's own below it.
    void List(const std::wstring& folder, int depth)
    {
        m_listFolder(folder + L"*.*", [&](const FolderEntry& entry) {
            if (Full() || (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
                entry.name == L"." || entry.name == L"..")
                return;
            std::wstring path = folder;
            path += entry.name;
            m_subfolders.push_back(RelativeFolderPath(path, m_programsPath));
            if (depth == kMaxFolderDepth)
                return;
            if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                m_links.push_back({std::move(path), depth});
                m_linkMet = true;
            } else if (FirstEntry(path)) {
                List(path + L'\\', depth + 1);
            }
        });
    }

    const std::wstring& m_programsPath;
    const FolderListing& m_listFolder;
    const FolderIdentityLookup& m_identify;
    std::vector<std::wstring>& m_subfolders;
    std::vector<MetLink> m_links;
    std::vector<std::wstring> m_enteredPaths;
    std::set<FileIdentity, IdentityOrder> m_entered;
    bool m_linkMet = false;
    bool m_identified = false;
};

} // namespace

void ScanSubfolders(const std::wstring& folder, const std::wstring& programsPath,
                    const FolderListing& listFolder, const FolderIdentityLookup& identify,
                    std::vector<std::wstring>& subfolders)
{
    FolderScan(programsPath, listFolder, identify, subfolders).Run(folder);
    SortFolderPaths(subfolders);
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
