/*
 * Tables of inputs and expected texts check two steps in a profile name's life: cleaning any text
 * down to a name fit to show, or to an empty one, and building from an index and such a name the
 * texts that label the profile.
 */
#include "engine/ProfileNames.h"

#include <gtest/gtest.h>

namespace {

TEST(CleanProfileNameTest, LeavesANameThatCanBeShownOrNone)
{
    const std::wstring long40 = L"abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    // A surrogate pair whose high half is the 32nd character.
    const std::wstring pairAt32 = std::wstring(31, L'x') + L"\xD83D\xDE00" + L"y";
    struct Case {
        const char* what;
        std::wstring text;
        std::wstring name;
    };
    // Leading blanks go before the count of 32, trailing ones after the cut: 31 letters, a blank
    // and b are cut to 32 and then trimmed to 31. The surrogate pair takes places 32 and 33, so it
    // is dropped whole rather than split. The first control character or line separator ends the
    // name.
    const Case cases[] = {
        {"a name", L"Work", L"Work"},
        {"empty", L"", L""},
        {"blanks", L"    ", L""},
        {"no-break and ideographic blanks", L"\xA0\x3000", L""},
        {"blanks around", L"  Work at home  ", L"Work at home"},
        {"32 characters", long40.substr(0, 32), long40.substr(0, 32)},
        {"40 characters", long40, long40.substr(0, 32)},
        {"cut before a blank", std::wstring(31, L'a') + L" b", std::wstring(31, L'a')},
        {"blanks, then 40 characters", L"   " + long40, long40.substr(0, 32)},
        {"a pair at the cut", pairAt32, std::wstring(31, L'x')},
        {"a pair inside", L"Fun \xD83D\xDE00", L"Fun \xD83D\xDE00"},
        {"a line break", L"Work\r\nHome", L"Work"},
        {"a tab", L"Wo\trk", L"Wo"},
        {"a zero", std::wstring(L"Wo\0rk", 5), L"Wo"},
        {"DEL", L"Wo\x7Frk", L"Wo"},
        {"a C1 control", L"Wo\x85rk", L"Wo"},
        {"a line separator", L"Wo\x2028rk", L"Wo"},
        {"a control first", L"\x1BWork", L""},
        {"blank, then a control", L"Work \n", L"Work"},
        {"what a file name cannot hold", L"a\\b/c:d*e?f\"g<h>i|j", L"a\\b/c:d*e?f\"g<h>i|j"},
        {"letters of any script", L"Fahrt nach K\xF6ln", L"Fahrt nach K\xF6ln"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanProfileName(c.text), c.name) << c.what;
}

TEST(ProfileNamesTest, NamesAProfileByItsNumberAndItsName)
{
    struct Case {
        int index;
        std::wstring name;
        std::wstring title;
        std::wstring number;
        std::wstring entry;
    };
    // The index counts from 0 and the texts from 1. Without a name the selector entry is the title
    // itself; with one it is the number, two spaces and the name.
    const Case cases[] = {
        {0, L"", L"Profile 1", L"1", L"Profile 1"},
        {1, L"", L"Profile 2", L"2", L"Profile 2"},
        {0, L"Work", L"Profile 1 (Work)", L"1 (Work)", L"1  Work"},
        {2, L"Travel", L"Profile 3 (Travel)", L"3 (Travel)", L"3  Travel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        EXPECT_EQ(ProfileTitle(c.index, c.name), c.title);
        EXPECT_EQ(ProfileNumberText(c.index, c.name), c.number);
        EXPECT_EQ(SelectorEntryText(c.index, c.name), c.entry);
    }
}

} // namespace
