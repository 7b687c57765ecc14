/*
 * Runs SHCreateShortcut against real files and compares the bytes on the disk with a character
 * count, a '#' and the target text. Three tests cover what is written and where, the last one the
 * false answer for a path that cannot be written. The files lie in a scratch folder, except the
 * one on drive C:, which its test deletes itself.
 */
#include "platform/Shell.h"

#include "tests/shortcuts/ShortcutTestSupport.h"

#include <gtest/gtest.h>

TEST(SHCreateShortcut, WritesTheLengthInCharactersAndTheTargetInUtf8)
{
    struct Case {
        std::wstring target;
        std::string content;
    };
    // The second target has 37 characters but 40 bytes in UTF-8, since three of its letters take
    // two bytes each, so a count of bytes would fail here. Its literal is split before the "e",
    // which would otherwise be read as one more hex digit of the escape.
    const Case cases[] = {
        {L"\"C:\\Program Files\\Pivora\\pivora.exe\" -p1",
         "40#\"C:\\Program Files\\Pivora\\pivora.exe\" -p1"},
        {L"\"C:\\Programme\\Gr\u00f6\u00dfe \u00dc\\pivora.exe\" -p2",
         "37#\"C:\\Programme\\Gr\xc3\xb6\xc3\x9f" "e \xc3\x9c\\pivora.exe\" -p2"},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        const std::wstring path = folder.Path() + L"\\Pivora Profile 1.lnk";
        ASSERT_TRUE(SHCreateShortcut(path, c.target));
        EXPECT_EQ(ReadFileBytes(path), c.content);
    }
}

TEST(SHCreateShortcut, ReplacesALongerFileWhole)
{
    ScratchFolder folder;
    const std::wstring path = folder.MakeFile(L"old.lnk", std::string(500, 'x'));
    ASSERT_TRUE(SHCreateShortcut(path, L"\\Windows\\calc.exe"));
    EXPECT_EQ(ReadFileBytes(path), "17#\\Windows\\calc.exe");
}

// A path without a drive names the device's one tree, which is drive C: here.
TEST(SHCreateShortcut, WritesADevicePathOnTheSystemDrive)
{
    const std::wstring name = L"pivora-shell-" + std::to_wstring(::GetCurrentProcessId()) + L".lnk";
    ASSERT_TRUE(SHCreateShortcut(L"\\" + name, L"x"));
    EXPECT_EQ(ReadFileBytes(L"C:\\" + name), "1#x");
    ::DeleteFileW((L"C:\\" + name).c_str());
}

TEST(SHCreateShortcut, AnswersFalseWhenTheFileCannotBeWritten)
{
    ScratchFolder folder;
    const std::wstring inMissingFolder = folder.Path() + L"\\Missing\\Pivora.lnk";
    EXPECT_FALSE(SHCreateShortcut(inMissingFolder, L"x"));
    EXPECT_FALSE(FileIsThere(inMissingFolder));

    const std::wstring aFolder = folder.MakeFolder(L"Pivora.lnk");
    EXPECT_FALSE(SHCreateShortcut(aFolder, L"x"));
    EXPECT_NE(::GetFileAttributesW(aFolder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}
