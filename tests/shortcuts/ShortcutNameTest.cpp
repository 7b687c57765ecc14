/*
 * Runs ShortcutFileName over a table of profile indexes and names and compares each result with
 * the file name expected, printing the case's description when they differ.
 */
#include "shortcuts/ShortcutName.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortcutFileNameTest, NamesTheFileForTheProfileAndNeverForAnotherFolder)
{
    struct Case {
        const char* what;
        int index;
        std::wstring name;
        std::wstring fileName;
    };
    // Indexes count from 0 and the numbers in file names from 1, so index 1 without a usable name
    // expects Profile 2. The literal with \x7F is closed before the C because a hexadecimal escape
    // takes in every hex digit that follows, and C is one.
    const Case cases[] = {
        {"no name", 1, L"", L"Pivora Profile 2.lnk"},
        {"no name, profile 3", 2, L"", L"Pivora Profile 3.lnk"},
        {"a name", 0, L"Work", L"Pivora Work.lnk"},
        {"a name with blanks", 1, L"At home", L"Pivora At home.lnk"},
        {"each character a file name cannot hold", 0, L"a\\b/c:d*e?f\"g<h>i|j",
         L"Pivora a b c d e f g h i j.lnk"},
        {"a path", 2, L"..\\..\\Windows\\x", L"Pivora .. .. Windows x.lnk"},
        {"only what a file name cannot hold", 1, L"\\/:*?\"<>|", L"Pivora Profile 2.lnk"},
        {"such characters around a word", 0, L"<Work>", L"Pivora Work.lnk"},
        {"blanks", 2, L"   ", L"Pivora Profile 3.lnk"},
        {"control characters", 0, L"A\tB\x7F" L"C", L"Pivora A B C.lnk"},
        {"dots", 0, L"Work.", L"Pivora Work..lnk"},
        {"letters of any script", 1, L"K\xF6ln", L"Pivora K\xF6ln.lnk"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortcutFileName(c.index, c.name), c.fileName) << c.what;
}

} // namespace
