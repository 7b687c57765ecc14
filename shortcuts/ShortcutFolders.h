#pragma once
// Where a shortcut can go: the Start menu folder, the Programs folder, or any
// folder below Programs. The logic reaches the platform only through the
// operations it is given (the special-folder lookup, the folder listing and the
// folders' identities), so it runs the same over the shell's folders and over
// any other tree.

#include "platform/Files.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The device's Start menu folder, for when the shell defines none; the
// default Programs folder is its "Programs\" below it. Both end in a backslash.
inline constexpr wchar_t kDefaultStartMenuPath[] = L"\\Windows\\Start Menu\\";
inline constexpr wchar_t kProgramsFolderName[] = L"Programs\\";

// A special folder's path (CSIDL_STARTMENU, CSIDL_PROGRAMS) without a trailing
// backslash; empty when the shell does not define it.
using SpecialFolderLookup = std::function<std::wstring(int csidl)>;

// One entry of a folder listing. The name is valid only during the visit.
struct FolderEntry {
    std::wstring_view name;
    DWORD attributes;
};
using FolderVisitor = std::function<void(const FolderEntry& entry)>;
// Hands every entry of the folder that pattern names (the folder's path and
// "*.*") to visit, in the listing's order; false when it cannot be listed.
using FolderListing =
    std::function<bool(const std::wstring& pattern, const FolderVisitor& visit)>;

// The platform's first/next file search; the search stays open while visit
// runs, so a visit may list other folders.
bool ListFolder(const std::wstring& pattern, const FolderVisitor& visit);

// The file system's identity of the folder at a path (with or without its
// trailing backslash), the same for every path that leads to it; nothing
// when it is not known.
using FolderIdentityLookup = std::function<std::optional<FileIdentity>(const std::wstring& folder)>;

// How many levels of folders the scan lists below the folder it starts from.
// No folder on the device lies deeper: a path there holds at most 260
// characters, so fewer than 130 levels of one-letter names fit below
// Programs. The bound keeps a pathological tree from exhausting the stack or
// holding the screen, whatever length of path the host allows.
inline constexpr int kMaxFolderDepth = 128;

// The most folders that the scan lists. A Start menu holds a few dozen
// folders, a crowded one a few hundred; a tree with more (or a link to
// somewhere far larger, such as a drive's root) is listed down to the level
// that fills the list, so that the user still finds the folders nearest the
// top. Each folder costs about a millisecond here once a link has been met,
// so the dialog still comes up within a second or two.
inline constexpr size_t kMaxFolderEntries = 1000;

// Each folder that the shell defines with a non-empty path replaces its
// member, with a backslash appended; the two lookups are independent.
void QueryShellFolderPaths(const SpecialFolderLookup& lookup, std::wstring& startMenuPath,
                           std::wstring& programsPath);

// The path relative to the Programs folder: path without its leading
// programsPath. Only the leading one goes, so a folder whose path holds the
// Programs path again further down keeps it. A path outside the Programs
// folder comes back unchanged.
std::wstring RelativeFolderPath(const std::wstring& path, const std::wstring& programsPath);

// Sorts paths by CompareNames; paths that compare equal keep their order, as
// each new path goes behind those equal to it in the device's list.
void SortFolderPaths(std::vector<std::wstring>& paths);

// Adds every folder below folder (a path ending in a backslash, at or below
// programsPath) to subfolders, relative to programsPath, and sorts them
// (SortFolderPaths). Every entry marked FILE_ATTRIBUTE_DIRECTORY counts,
// hidden and system ones included; the listing's "." and ".." do not. Each
// folder is entered at most once, whatever the number of paths to it: the
// tree's own folders first, then the folders that links (and junctions) lead
// to, level by level below the links, each level's links in sorted order. A
// link to a folder that was entered already, the starting folder included,
// is listed and not entered; a link to a folder elsewhere shows its subtree
// below the link's own path. Folders are told apart by their identities,
// which are looked up only once the scan has met a link. Folders
// kMaxFolderDepth levels down are listed and not entered. At most
// kMaxFolderEntries folders are listed, the shallowest first: the tree's own
// folders level by level, then those below the links; of a level that does
// not fit whole, the first in the sorted order. A folder that cannot be
// listed adds nothing below it; one whose identity cannot be looked up is
// entered. Answers whether folders were left out, by either bound.
bool ScanSubfolders(const std::wstring& folder, const std::wstring& programsPath,
                    const FolderListing& listFolder, const FolderIdentityLookup& identify,
                    std::vector<std::wstring>& subfolders);

// The Save Shortcut dialog's list: entry 0 is the Start menu, entry 1 the
// Programs folder, entries from 2 on are folders below Programs whose text is
// their relative path. The full path of fileName in the folder of the selected
// entry; empty when nothing is selected (a negative selection).
std::wstring ComposeShortcutPath(int selection, const std::wstring& entryText,
                                 const std::wstring& startMenuPath,
                                 const std::wstring& programsPath, const std::wstring& fileName);
