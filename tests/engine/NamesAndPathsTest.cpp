#include "platform/Decimal.h"
#include "platform/Files.h"
#include "platform/Names.h"
#include "platform/StableOrder.h"
#include "platform/Text.h"

#include "tests/support/ScratchFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Reduces a comparison result to -1, 0 or 1, since CompareNames is held only to the sign of its
// answer: 7 gives 1 - 0 = 1, and -7 gives 0 - 1 = -1.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// The numbers in value names, key paths and shortcut arguments.
TEST(DecimalTextTest, WritesWhatToWstringWrites)
{
    // The pairs 9 and 10, and 99 and 100, sit where the digit count changes. INT_MIN is here
    // because its magnitude does not fit in an int, so negating it as an int would overflow.
    for (const int number : {0, 1, 3, 9, 10, 99, 100, 1000, 12345, -1, -10, INT_MAX, INT_MIN})
        EXPECT_EQ(DecimalText(number), std::to_wstring(number)) << number;
    for (const size_t number : {size_t{0}, size_t{7}, size_t{10000}, SIZE_MAX})
        EXPECT_EQ(DecimalText(number), std::to_wstring(number)) << number;
    EXPECT_EQ(DecimalText(INT64_MIN), std::to_wstring(INT64_MIN));
    EXPECT_EQ(DecimalText(UINT64_MAX), std::to_wstring(UINT64_MAX));
}

TEST(CompareNamesTest, IgnoresLetterCaseAndOrdersByCodeUnit)
{
    struct Case {
        std::wstring a;
        std::wstring b;
        int sign;
    };
    const Case cases[] = {
        {L"Pocket MSN", L"Pocket MSN", 0},
        {L"Pocket MSN", L"pocket msn", 0},
        {L"-P1", L"-p1", 0},
        {L"\u00c4pfel", L"\u00e4PFEL", 0},
        {L"", L"", 0},
        {L"Games2", L"Games\\Cards", -1},
        {L"Games", L"Games2", -1},
        {L"Games", L"games\\Cards", -1},
        {L"", L"a", -1},
        {L"apple", L"Banana", -1},
        // Letters are compared in upper case, as the registry and the file
        // system do: 'A' (0x41) is below '_' (0x5F).
        {L"Item_", L"itemA", 1},
        // No locale rules: the hyphen counts like any character.
        {L"co-op", L"coop", -1},
        {L"Z", L"\u00e4", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CompareNames(c.a, c.b)), c.sign)
            << testing::PrintToString(c.a) << " against " << testing::PrintToString(c.b);
        // Swapping the arguments must flip the sign, which catches an order that is not
        // consistent; equal names stay at 0.
        EXPECT_EQ(Sign(CompareNames(c.b, c.a)), -c.sign)
            << testing::PrintToString(c.b) << " against " << testing::PrintToString(c.a);
    }
}

TEST(ResolveDevicePathTest, PathsWithoutADriveStartAtTheSystemDrivesRoot)
{
    struct Case {
        std::wstring path;
        std::wstring resolved;
    };
    // A path without a drive gains C:, and a relative one a backslash too: a\b becomes C:\a\b.
    // Drive-relative D:x, a share and the empty path come back as they are.
    const Case cases[] = {
        {L"\\Windows\\x", L"C:\\Windows\\x"},
        {L"\\", L"C:\\"},
        {L"C:\\x", L"C:\\x"},
        {L"D:\\x", L"D:\\x"},
        {L"\\\\server\\share", L"\\\\server\\share"},
        {L"a\\b", L"C:\\a\\b"},
        {L"D:x", L"D:x"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveDevicePath(c.path), c.resolved) << testing::PrintToString(c.path);
}

// Runs the test from a folder on another drive than the system drive, where a
// rooted path without a drive would otherwise point.
class FileExistsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t current[MAX_PATH] = L"";
        GetCurrentDirectoryW(MAX_PATH, current);
        m_previous = current;
        // Cutting at the last backslash leaves the module's folder.
        const std::wstring module = ModulePath();
        SetCurrentDirectoryW(module.substr(0, module.rfind(L'\\')).c_str());
    }
    void TearDown() override { SetCurrentDirectoryW(m_previous.c_str()); }

private:
    std::wstring m_previous;
};

TEST_F(FileExistsTest, FindsFilesAndFoldersThroughDevicePaths)
{
    wchar_t current[MAX_PATH] = L"";
    GetCurrentDirectoryW(MAX_PATH, current);
    ASSERT_NE(std::wstring(current).substr(0, 2), WindowsFolder().substr(0, 2))
        << "the test must run from another drive than the system drive";
    // The folder is declared before the file inside it, because locals are destroyed in reverse
    // order: the file object goes first.
    const ScratchFolder folder(WindowsFolder() + L"\\" + UniqueName(L"folder"));
    const ScratchFile file(folder.Path() + L"\\library.dll");

    struct Case {
        std::wstring path;
        bool exists;
    };
    const Case cases[] = {
        {WithoutDrive(file.Path()), true},
        {WithoutDrive(folder.Path()), true},
        {L"\\Windows", true},
        {L"\\Windows\\system32", true},
        {file.Path(), true},
        {folder.Path(), true},
        {WithoutDrive(folder.Path()) + L"\\missing.dll", false},
        {folder.Path() + L"\\missing.dll", false},
        {L"\\no-such-folder\\library.dll", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileExists(c.path), c.exists) << testing::PrintToString(c.path);
}

// Texts put together in one call are what a chain of + makes of the same
// pieces: empty ones, a zero character inside a piece and one piece alone.
TEST(JoinedTest, MakesWhatPlusMakes)
{
    const std::wstring withZero(L"a\0b", 3);
    EXPECT_EQ(Joined({}), L"");
    EXPECT_EQ(Joined({L"one"}), L"one");
    EXPECT_EQ(Joined({L"", L"Profile ", L"", L"2"}), L"Profile 2");
    EXPECT_EQ(Joined({withZero, L"-", withZero}), withZero + L"-" + withZero);
    EXPECT_EQ(Joined({L"Pivora ", std::wstring(300, L'x'), L".lnk"}),
              L"Pivora " + std::wstring(300, L'x') + L".lnk");
}

// The one stable sort: every order that before gives, places that compare
// equal in their own order, as std::stable_sort leaves them.
TEST(StableOrderTest, SortsAsTheStandardStableSortDoes)
{
    const auto byLength = [](const std::wstring& a, const std::wstring& b) {
        return a.size() < b.size();
    };
    std::vector<std::vector<std::wstring>> cases = {
        {},
        {L"one"},
        {L"ccc", L"a", L"bb", L"d", L"ee", L"f"},
        {L"x1", L"x2", L"x3", L"x4"},
        {L"long", L"mid", L"s", L"long2", L"mi", L"t", L"mid2"},
    };
    // Lists long enough for merges of many runs, of every length around a
    // power of two, with many ties: each item says its place after its length.
    for (const size_t count : {8, 9, 63, 64, 65, 1000}) {
        std::vector<std::wstring> items;
        for (size_t place = 0; place < count; ++place)
            items.push_back(std::wstring(1 + (place * 7919) % 5, L'x') + std::to_wstring(place));
        cases.push_back(items);
    }
    for (const std::vector<std::wstring>& items : cases) {
        SCOPED_TRACE(testing::PrintToString(items));
        std::vector<std::wstring> expected = items;
        std::stable_sort(expected.begin(), expected.end(), byLength);
        std::vector<std::wstring> sorted = items;
        StableSort(sorted, byLength);
        EXPECT_EQ(sorted, expected);
        std::vector<std::wstring> placed;
        for (const size_t at : StableOrderOf(items, byLength))
            placed.push_back(items[at]);
        EXPECT_EQ(placed, expected);
    }
}

} // namespace
