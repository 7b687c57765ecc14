#include "shortcuts/ShortcutFolders.h"

#include "engine/Profiles.h"
#include "tests/shortcuts/ShortcutTestSupport.h"
#include "tests/support/HostPaths.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

using Paths = std::vector<std::wstring>;

// The Programs folder of a scratch tree, with its final backslash.
std::wstring ProgramsOf(const ScratchFolder& root)
{
    return root.MakeFolder(L"Programs") + L'\\';
}

Paths ScanRealTree(const std::wstring& programs)
{
    Paths subfolders;
    ScanSubfolders(programs, programs, ListFolder, IdentityOf, subfolders);
    return subfolders;
}

// A listing over folders held in memory: each pattern maps to its entries, in
// listing order; a pattern that is not there cannot be listed.
struct FakeTree {
    std::map<std::wstring, std::vector<std::pair<std::wstring, DWORD>>> folders;
    Paths patterns;

    FolderListing Listing()
    {
        return [this](const std::wstring& pattern, const FolderVisitor& visit) {
            patterns.push_back(pattern);
            const auto found = folders.find(pattern);
            if (found == folders.end())
                return false;
            for (const auto& [name, attributes] : found->second)
                visit({name, attributes});
            return true;
        };
    }
};

// The folders of a FakeTree have no identity of their own.
const FolderIdentityLookup kNoIdentity = [](const std::wstring&) {
    return std::optional<FileIdentity>();
};

constexpr DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY;

// The Programs folder of a tree that the build made, with its final backslash.
std::wstring ProgramsOfBuiltTree(const char* tree)
{
    return HostPath(tree) + L"\\Programs\\";
}

bool IsLink(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace

TEST(ScanSubfolders, ListsEveryFolderBelowProgramsAsSortedRelativePaths)
{
    struct Case {
        const char* what;
        Paths folders;
        Paths files;
        Paths expected;
    };
    const Case cases[] = {
        {"no folders", {}, {L"Calc.lnk"}, {}},
        {"nested folders, each its own entry",
         {L"Games\\Cards\\Old"},
         {},
         {L"Games", L"Games\\Cards", L"Games\\Cards\\Old"}},
        {"the digit 2 sorts before the backslash",
         {L"Games\\Cards", L"Games2"},
         {},
         {L"Games", L"Games2", L"Games\\Cards"}},
        {"shortcut files and other files are never listed",
         {L"Office", L"Tools\\Net"},
         {L"Pocket Word.lnk", L"Office\\Excel.lnk", L"Tools\\Net\\readme.txt"},
         {L"Office", L"Tools", L"Tools\\Net"}},
        {"letter case does not decide the order",
         {L"beta", L"Alpha", L"GAMMA", L"alpha2"},
         {},
         {L"Alpha", L"alpha2", L"beta", L"GAMMA"}},
        {"the order is over whole paths, not a walk of the tree",
         {L"A\\Z", L"A B", L"A-C"},
         {},
         {L"A", L"A B", L"A-C", L"A\\Z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder root;
        const std::wstring programs = ProgramsOf(root);
        for (const std::wstring& folder : c.folders)
            root.MakeFolder(L"Programs\\" + folder);
        for (const std::wstring& file : c.files)
            root.MakeFile(L"Programs\\" + file);
        EXPECT_EQ(ScanRealTree(programs), c.expected);
    }
}

// Wine keeps no read-only attribute on a folder, so that case is not here.
TEST(ScanSubfolders, ListsHiddenAndSystemFolders)
{
    ScratchFolder root;
    const std::wstring programs = ProgramsOf(root);
    const std::pair<const wchar_t*, DWORD> folders[] = {
        {L"Secret", FILE_ATTRIBUTE_HIDDEN},
        {L"System", FILE_ATTRIBUTE_SYSTEM},
        {L".config", FILE_ATTRIBUTE_HIDDEN},
    };
    for (const auto& [name, attribute] : folders) {
        const std::wstring path = root.MakeFolder(std::wstring(L"Programs\\") + name, attribute);
        ASSERT_NE(::GetFileAttributesW(path.c_str()) & attribute, 0u)
            << "the disk keeps no " << attribute << " attribute on a folder";
    }
    EXPECT_EQ(ScanRealTree(programs), (Paths{L".config", L"Secret", L"System"}));
}

// Trees with folder links, made by the build.
TEST(ScanSubfolders, EntersEachFolderOnceAndALinkToAFolderElsewhere)
{
    const struct {
        const char* what;
        const char* tree;
        const wchar_t* link;
        Paths expected;
    } cases[] = {
        {"Tools\\Games, a link to the folder Games beside Tools, is listed, not entered",
         PIVORA_SIBLING_LINK_TREE, L"Tools\\Games",
         {L"Games", L"Games\\Cards", L"Games\\Cards\\Old", L"Tools", L"Tools\\Games",
          L"Tools\\Net"}},
        {"Games\\Back, a link to Programs, Games\\Cards\\Up, one to Games, and Left\\ToRight "
         "and Right\\ToLeft, links to each other, are listed, not entered",
         PIVORA_LINK_TREE, L"Games\\Back",
         {L"Games", L"Games\\Back", L"Games\\Cards", L"Games\\Cards\\Up", L"Left",
          L"Left\\ToRight", L"Right", L"Right\\ToLeft"}},
        {"Tools\\Shared, a link to a folder beside Programs, shows its subtree",
         PIVORA_OUTSIDE_LINK_TREE, L"Tools\\Shared",
         {L"Tools", L"Tools\\Shared", L"Tools\\Shared\\Cards", L"Tools\\Shared\\Cards\\Old"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring programs = ProgramsOfBuiltTree(c.tree);
        ASSERT_TRUE(IsLink(programs + c.link)) << "the link tree is missing: " << c.tree;
        EXPECT_EQ(ScanRealTree(programs), c.expected);
    }
}

// Each of the 20 folders of the tree holds two links, a and b, to the next:
// 2^20 paths lead to the last one. Each folder is entered once, through a.
TEST(ScanSubfolders, EntersAFolderOnceWhateverTheNumberOfPathsToIt)
{
    Paths expected;
    std::wstring down;
    for (int level = 0; level < 20; ++level) {
        expected.push_back(down + L"a");
        expected.push_back(down + L"b");
        down += L"a\\";
    }
    SortFolderPaths(expected);
    EXPECT_EQ(ScanRealTree(ProgramsOfBuiltTree(PIVORA_DOUBLED_LINK_TREE)), expected);
}

// Programs\Root is a link to the host's root, which holds far more folders
// than the list does: the scan ends with as many as the list holds.
TEST(ScanSubfolders, ALinkToTheRootEndsWithAFullList)
{
    const std::wstring programs = ProgramsOfBuiltTree(PIVORA_ROOT_LINK_TREE);
    ASSERT_TRUE(IsLink(programs + L"Root"));
    const Paths scanned = ScanRealTree(programs);
    EXPECT_EQ(scanned.size(), kMaxFolderEntries);
    EXPECT_TRUE(std::is_sorted(scanned.begin(), scanned.end(), [](const auto& a, const auto& b) {
        return CompareNames(a, b) < 0;
    }));
    EXPECT_NE(std::find(scanned.begin(), scanned.end(), L"Root"), scanned.end());
}

// The build made a tree of 2,000 levels below Programs, each folder named "a".
TEST(ScanSubfolders, ListsADeepTreeDownToTheBoundOnly)
{
    EXPECT_EQ(ScanRealTree(ProgramsOfBuiltTree(PIVORA_DEEP_TREE)),
              OneLetterChain(kMaxFolderDepth));
}

// On a device path without a drive, a folder below Programs can hold the
// Programs path again; only the leading one makes the path relative.
TEST(ScanSubfolders, KeepsTheProgramsPathFurtherDownAFolderPath)
{
    const std::wstring top = L"pivora-scan-" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring programs = L"\\" + top + L"\\P\\";
    std::wstring made = L"C:";
    for (const std::wstring& part : {top, std::wstring(L"P"), std::wstring(L"Archive"), top,
                                     std::wstring(L"P"), std::wstring(L"Old")}) {
        made += L'\\' + part;
        ::CreateDirectoryW(made.c_str(), nullptr);
    }
    const Paths scanned = ScanRealTree(programs);
    RemoveTree(L"C:\\" + top);
    EXPECT_EQ(scanned, (Paths{L"Archive", L"Archive\\" + top, L"Archive\\" + top + L"\\P",
                              L"Archive\\" + top + L"\\P\\Old"}));
}

TEST(ScanSubfolders, SkipsAFolderThatCannotBeListedAndGoesOnWithItsSiblings)
{
    FakeTree tree;
    tree.folders[L"P\\*.*"] = {{L"A", kFolder}, {L"Broken", kFolder}, {L"C", kFolder}};
    tree.folders[L"P\\A\\*.*"] = {{L"A1", kFolder}};
    tree.folders[L"P\\C\\*.*"] = {{L"C1", kFolder}};
    Paths subfolders;
    ScanSubfolders(L"P\\", L"P\\", tree.Listing(), kNoIdentity, subfolders);
    EXPECT_EQ(subfolders, (Paths{L"A", L"A\\A1", L"Broken", L"C", L"C\\C1"}));
    EXPECT_EQ(tree.patterns, (Paths{L"P\\*.*", L"P\\A\\*.*", L"P\\A\\A1\\*.*", L"P\\Broken\\*.*",
                                    L"P\\C\\*.*", L"P\\C\\C1\\*.*"}));
}

// Folders that the comparison calls equal keep the order in which the scan
// meets them, whatever order the listing gives the others in.
TEST(ScanSubfolders, PutsAFolderBehindTheOnesEqualToIt)
{
    const std::vector<std::pair<std::wstring, DWORD>> entries = {
        {L"Zeta", kFolder}, {L"games", kFolder}, {L"Alpha", kFolder}, {L"GAMES", kFolder}};
    for (const bool reversed : {false, true}) {
        FakeTree tree;
        tree.folders[L"P\\*.*"] = entries;
        if (reversed)
            std::reverse(tree.folders[L"P\\*.*"].begin(), tree.folders[L"P\\*.*"].end());
        Paths subfolders;
        ScanSubfolders(L"P\\", L"P\\", tree.Listing(), kNoIdentity, subfolders);
        EXPECT_EQ(subfolders, reversed ? (Paths{L"Alpha", L"GAMES", L"games", L"Zeta"})
                                       : (Paths{L"Alpha", L"games", L"GAMES", L"Zeta"}));
    }
}

// The sort must give the order of the device's list, where each path goes
// before the first one that compares greater, behind those equal to it.
TEST(SortFolderPaths, GivesTheOrderOfTheDevicesInsertion)
{
    std::mt19937 random(20260);
    const wchar_t letters[] = L"aAbB2\\ _";
    Paths sorted, reference;
    for (int i = 0; i < 3000; ++i) {
        std::wstring path;
        for (int length = 1 + static_cast<int>(random() % 6); length > 0; --length)
            path += letters[random() % 8];
        sorted.push_back(path);
        auto place = reference.begin();
        while (place != reference.end() && CompareNames(path, *place) >= 0)
            ++place;
        reference.insert(place, path);
    }
    SortFolderPaths(sorted);
    EXPECT_EQ(sorted, reference);
}

TEST(QueryShellFolderPaths, ReplacesOnlyTheFoldersThatTheShellDefines)
{
    struct Case {
        const char* what;
        std::wstring startMenu;
        std::wstring programs;
        std::wstring expectedStartMenu;
        std::wstring expectedPrograms;
    };
    const Case cases[] = {
        {"neither folder", L"", L"", L"\\Windows\\Start Menu\\",
         L"\\Windows\\Start Menu\\Programs\\"},
        {"only the Start menu", L"C:\\Menu", L"", L"C:\\Menu\\",
         L"\\Windows\\Start Menu\\Programs\\"},
        {"only Programs", L"", L"D:\\Apps", L"\\Windows\\Start Menu\\", L"D:\\Apps\\"},
        {"both", L"C:\\Menu", L"C:\\Menu\\Programs", L"C:\\Menu\\", L"C:\\Menu\\Programs\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring startMenu = kDefaultStartMenuPath;
        std::wstring programs = startMenu + kProgramsFolderName;
        QueryShellFolderPaths(
            [&c](int csidl) {
                return csidl == CSIDL_STARTMENU ? c.startMenu
                       : csidl == CSIDL_PROGRAMS ? c.programs
                                                 : L"C:\\Elsewhere";
            },
            startMenu, programs);
        EXPECT_EQ(startMenu, c.expectedStartMenu);
        EXPECT_EQ(programs, c.expectedPrograms);
    }
}

TEST(QueryShellFolderPaths, WithNeitherFolderTheDeviceFoldersServe)
{
    std::wstring startMenu = kDefaultStartMenuPath;
    std::wstring programs = startMenu + kProgramsFolderName;
    QueryShellFolderPaths([](int) { return std::wstring(); }, startMenu, programs);
    FakeTree tree;
    Paths subfolders;
    ScanSubfolders(programs, programs, tree.Listing(), kNoIdentity, subfolders);
    EXPECT_EQ(tree.patterns, Paths{L"\\Windows\\Start Menu\\Programs\\*.*"});
    EXPECT_EQ(ComposeShortcutPath(0, L"<Start Menu>", startMenu, programs, L"Pivora.lnk"),
              L"\\Windows\\Start Menu\\Pivora.lnk");
}

TEST(ComposeShortcutPath, JoinsTheSelectedFolderAndTheFileName)
{
    struct Case {
        int selection;
        std::wstring entryText;
        std::wstring expected;
    };
    const std::wstring startMenu = L"\\Windows\\Start Menu\\";
    const std::wstring programs = L"\\Windows\\Start Menu\\Programs\\";
    const Case cases[] = {
        {0, L"<Start Menu>", L"\\Windows\\Start Menu\\Pivora Profile 2.lnk"},
        {1, L"<Programs>", L"\\Windows\\Start Menu\\Programs\\Pivora Profile 2.lnk"},
        {2, L"Games", L"\\Windows\\Start Menu\\Programs\\Games\\Pivora Profile 2.lnk"},
        {5, L"Games\\Cards", L"\\Windows\\Start Menu\\Programs\\Games\\Cards\\Pivora Profile 2.lnk"},
        {-1, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        EXPECT_EQ(ComposeShortcutPath(c.selection, c.entryText, startMenu, programs,
                                      L"Pivora Profile 2.lnk"),
                  c.expected);
    }
}
