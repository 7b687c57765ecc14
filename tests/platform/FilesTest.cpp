// The file search and a file's identity, on real folders of the prefix.

#include "platform/Files.h"

#include "tests/support/ScratchFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every name a search for pattern finds, in the order found.
std::vector<std::wstring> Found(CFileSearch& search, const std::wstring& pattern)
{
    std::vector<std::wstring> names;
    if (search.First(pattern)) {
        // First has already put the first match into Entry, so the name is read before Next moves
        // on; calling Next first would lose that match.
        do
            names.push_back(search.Entry().cFileName);
        while (search.Next());
    }
    return names;
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> names)
{
    // Wide strings compare by character code, so '.' (46) precedes 'S' (83) and 'S' precedes 'a'
    // (97): the expected list has Sub ahead of a.txt.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileSearch, FindsEveryEntryOfAFolderAndThenNoMore)
{
    const ScratchFolder folder;
    folder.MakeFile(L"a.txt");
    folder.MakeFile(L"b.dll");
    folder.MakeFolder(L"Sub");

    CFileSearch search;
    EXPECT_EQ(Sorted(Found(search, folder.Path() + L"\\*")),
              (std::vector<std::wstring>{L".", L"..", L"Sub", L"a.txt", L"b.dll"}));
    EXPECT_FALSE(search.Next()) << "a search at its end stays there";

    EXPECT_EQ(Found(search, folder.Path() + L"\\*.dll"), std::vector<std::wstring>{L"b.dll"})
        << "a second First starts a new search";
    // Without a wildcard the pattern matches the folder's own entry, not its contents; the search
    // is still open when Close runs.
    ASSERT_TRUE(search.First(folder.Path() + L"\\Sub"));
    EXPECT_TRUE(search.Entry().dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    search.Close();
    EXPECT_FALSE(search.Next()) << "a closed search finds nothing more";
}

TEST(FileSearch, ADevicePathSearchesFromTheSystemDrivesRoot)
{
    const ScratchFolder folder;
    folder.MakeFile(L"device.txt");
    const std::wstring devicePath = WithoutDrive(folder.Path()) + L"\\device.txt";
    // The path is tried as WithoutDrive gives it and again without its first character; both forms
    // have to find the same file.
    for (const std::wstring& path : {devicePath, devicePath.substr(1)}) {
        SCOPED_TRACE(testing::PrintToString(path));
        CFileSearch search;
        EXPECT_EQ(Found(search, path), std::vector<std::wstring>{L"device.txt"});
    }
}

TEST(FileSearch, FindsNothingWhereNothingMatches)
{
    const ScratchFolder folder;
    // An absent name, a wildcard without a match, an absent folder and an empty pattern. The last
    // is spelled std::wstring() because the braces need one element type.
    for (const std::wstring& pattern :
         {folder.Path() + L"\\missing.txt", folder.Path() + L"\\*.none",
          folder.Path() + L"\\Missing\\*", std::wstring()}) {
        SCOPED_TRACE(testing::PrintToString(pattern));
        CFileSearch search;
        EXPECT_FALSE(search.First(pattern));
        EXPECT_FALSE(search.Next());
    }
}

TEST(FileIdentity, IsTheSameThroughEveryPathAndOtherwiseDifferent)
{
    const ScratchFolder folder;
    const std::wstring file = folder.MakeFile(L"one.txt");
    const std::wstring other = folder.MakeFile(L"two.txt");
    const std::wstring sub = folder.MakeFolder(L"Sub");

    const auto identity = IdentityOf(file);
    // Without this stop, lookups that all failed would compare nullopt with nullopt below, and the
    // equalities would pass.
    ASSERT_TRUE(identity);
    EXPECT_EQ(IdentityOf(WithoutDrive(file)), identity) << "a device path";
    EXPECT_EQ(IdentityOf(sub + L"\\..\\one.txt"), identity) << "a path through another folder";
    EXPECT_NE(IdentityOf(other), identity);
    // An empty result would differ from identity too, so this must hold before the next comparison
    // tells anything.
    ASSERT_TRUE(IdentityOf(sub)) << "a folder has an identity too";
    EXPECT_NE(IdentityOf(sub), identity);
    EXPECT_EQ(IdentityOf(folder.Path() + L"\\missing.txt"), std::nullopt);
}

} // namespace
