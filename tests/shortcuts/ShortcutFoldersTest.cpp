#include "shortcuts/ShortcutFolders.h"

#include "platform/Names.h"
#include "tests/shortcuts/ShortcutTestSupport.h"
#include "tests/support/HostPaths.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

namespace {

using Paths = std::vector<std::wstring>;

// The Programs folder of a scratch tree, with its final backslash.
std::wstring ProgramsOf(const ScratchFolder& root)
{
    return root.MakeFolder(L"Programs") + L'\\';
}

Paths ScanRealTree(const std::wstring& programs, bool* cut = nullptr)
{
    Paths subfolders;
    const bool leftOut = ScanSubfolders(programs, programs, ListFolder, IdentityOf, subfolders);
    if (cut)
        *cut = leftOut;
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
        bool cut = true;
        EXPECT_EQ(ScanRealTree(programs, &cut), c.expected);
        EXPECT_FALSE(cut) << "a tree that fits the list was called cut";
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
        bool cut = true;
        EXPECT_EQ(ScanRealTree(programs, &cut), c.expected);
        EXPECT_FALSE(cut);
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
// than the list does: the scan ends with as many as the list holds, the
// root's own folders among them, and says that it left folders out.
TEST(ScanSubfolders, ALinkToTheRootEndsWithAFullList)
{
    const std::wstring programs = ProgramsOfBuiltTree(PIVORA_ROOT_LINK_TREE);
    ASSERT_TRUE(IsLink(programs + L"Root"));
    bool cut = false;
    const Paths scanned = ScanRealTree(programs, &cut);
    EXPECT_TRUE(cut);
    EXPECT_EQ(scanned.size(), kMaxFolderEntries);
    for (const wchar_t* top : {L"Root\\usr", L"Root\\etc"})
        EXPECT_NE(std::find(scanned.begin(), scanned.end(), top), scanned.end());
    EXPECT_TRUE(std::is_sorted(scanned.begin(), scanned.end(), [](const auto& a, const auto& b) {
        return CompareNames(a, b) < 0;
    }));
    EXPECT_NE(std::find(scanned.begin(), scanned.end(), L"Root"), scanned.end());
}

// The build made a tree of 2,000 levels below Programs, each folder named "a".
TEST(ScanSubfolders, ListsADeepTreeDownToTheBoundOnly)
{
    bool cut = false;
    EXPECT_EQ(ScanRealTree(ProgramsOfBuiltTree(PIVORA_DEEP_TREE), &cut),
              OneLetterChain(kMaxFolderDepth));
    EXPECT_TRUE(cut) << "the folders below the bound were left out without a word";
}

// More folders than the list holds, most of them in one folder (trees that
// the build made): the list holds the shallowest folders, and of the level
// that does not fit whole the first in the sorted order, whatever order the
// disk lists them in.
TEST(ScanSubfolders, ACrowdedTreeKeepsTheShallowestFoldersInTheSortedOrder)
{
    const struct {
        const char* tree;
        Paths topLevel;
        int below;
        const wchar_t* lastKept;
        const wchar_t* firstLeftOut;
    } cases[] = {
        {PIVORA_CROWDED_TREE_1503, {L"Archive", L"Projects", L"Zz Work"}, 1500,
         L"Archive\\Folder 0997", L"Archive\\Folder 0998"},
        {PIVORA_CROWDED_TREE_10000, {L"Mail", L"Apps", L"Zz Work", L"Games"}, 9996,
         L"Mail\\Folder 0996", L"Mail\\Folder 0997"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        bool cut = false;
        const Paths scanned = ScanRealTree(ProgramsOfBuiltTree(c.tree), &cut);
        EXPECT_TRUE(cut);
        EXPECT_EQ(scanned, ShallowestFolders(CrowdedFolders(c.topLevel, c.below), kMaxFolderEntries));
        for (const std::wstring& top : c.topLevel)
            EXPECT_NE(std::find(scanned.begin(), scanned.end(), top), scanned.end());
        EXPECT_NE(std::find(scanned.begin(), scanned.end(), c.lastKept), scanned.end());
        EXPECT_EQ(std::find(scanned.begin(), scanned.end(), c.firstLeftOut), scanned.end());
    }
}

// The bounds' edges: a list filled exactly is not cut; one folder more,
// however deep, is. A folder at the depth bound with a folder in it is cut.
TEST(ScanSubfolders, SaysWhetherItLeftFoldersOut)
{
    const auto named = [](int i) {
        wchar_t name[16] = L"";
        ::wsprintfW(name, L"F%04d", i);
        return std::wstring(name);
    };
    std::vector<std::pair<std::wstring, DWORD>> full;
    for (int i = static_cast<int>(kMaxFolderEntries); i >= 1; --i)
        full.push_back({named(i), kFolder});
    std::wstring chain = L"P\\";
    FakeTree deep;
    for (int level = 0; level < kMaxFolderDepth; ++level, chain += L"a\\")
        deep.folders[chain + L"*.*"] = {{L"a", kFolder}};

    const struct {
        const char* what;
        std::function<void(FakeTree&)> make;
        bool cut;
        size_t listed;
        std::wstring first;
    } cases[] = {
        {"exactly as many as the list holds", [&](FakeTree& t) { t.folders[L"P\\*.*"] = full; },
         false, kMaxFolderEntries, L"F0001"},
        {"one more beside them, first in the sorted order",
         [&](FakeTree& t) {
             t.folders[L"P\\*.*"] = full;
             t.folders[L"P\\*.*"].push_back({L"F0000", kFolder});
         },
         true, kMaxFolderEntries, L"F0000"},
        {"one more below them",
         [&](FakeTree& t) {
             t.folders[L"P\\*.*"] = full;
             t.folders[L"P\\F0500\\*.*"] = {{L"Below", kFolder}};
         },
         true, kMaxFolderEntries, L"F0001"},
        {"a chain down to the depth bound", [&](FakeTree& t) { t = deep; }, false,
         static_cast<size_t>(kMaxFolderDepth), L"a"},
        {"a folder below the depth bound",
         [&](FakeTree& t) {
             t = deep;
             t.folders[chain + L"*.*"] = {{L"deeper", kFolder}};
         },
         true, static_cast<size_t>(kMaxFolderDepth), L"a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTree tree;
        c.make(tree);
        Paths subfolders;
        EXPECT_EQ(ScanSubfolders(L"P\\", L"P\\", tree.Listing(), kNoIdentity, subfolders), c.cut);
        ASSERT_EQ(subfolders.size(), c.listed);
        EXPECT_EQ(subfolders.front(), c.first);
    }
}

// A level cut across folders keeps the first of the whole level in the
// sorted order, where Games2's folder goes before Games's; the folders whose
// entries could only come behind those kept are not listed at all.
TEST(ScanSubfolders, ACutLevelKeepsTheFirstInTheSortedOrderAcrossItsFolders)
{
    FakeTree tree;
    tree.folders[L"P\\*.*"] = {{L"Zz", kFolder}, {L"Games", kFolder}, {L"Games2", kFolder}};
    for (int i = 999; i >= 1; --i) {
        wchar_t name[16] = L"";
        ::wsprintfW(name, L"c%04d", i);
        tree.folders[L"P\\Games\\*.*"].push_back({name, kFolder});
    }
    tree.folders[L"P\\Games2\\*.*"] = {{L"a", kFolder}};
    tree.folders[L"P\\Zz\\*.*"] = {{L"b", kFolder}};
    Paths subfolders;
    EXPECT_TRUE(ScanSubfolders(L"P\\", L"P\\", tree.Listing(), kNoIdentity, subfolders));
    ASSERT_EQ(subfolders.size(), kMaxFolderEntries);
    EXPECT_EQ(subfolders[2], L"Games2\\a");
    EXPECT_EQ(subfolders[3], L"Games\\c0001");
    EXPECT_EQ(subfolders.back(), L"Zz");
    EXPECT_EQ(subfolders[subfolders.size() - 2], L"Games\\c0996");
    EXPECT_EQ(std::find(tree.patterns.begin(), tree.patterns.end(), L"P\\Zz\\*.*"),
              tree.patterns.end());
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
    // Level by level: every folder of a level is listed before the next level.
    EXPECT_EQ(tree.patterns, (Paths{L"P\\*.*", L"P\\A\\*.*", L"P\\Broken\\*.*", L"P\\C\\*.*",
                                    L"P\\A\\A1\\*.*", L"P\\C\\C1\\*.*"}));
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
