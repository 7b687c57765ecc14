// Profile Name worked by the device's buttons (real keys through the
// system's input queue) and by the stylus: the name it opens with, what can
// be typed, and what OK and Cancel give.

#include "editor/ProfileNameDlg.h"

#include "engine/ProfileNames.h"
#include "res/resource.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct NameRun {
    INT_PTR result = 0;
    std::wstring name;
};

// Runs Profile Name, opened with `name`; drive gets the shown dialog, in
// front, and must end it.
NameRun RunProfileName(const std::wstring& name, const std::function<void(HWND dialog)>& drive)
{
    CProfileNameDlg dialog;
    dialog.m_name = name;
    NameRun run;
    run.result = RunDialogInFront(dialog, drive);
    run.name = dialog.m_name;
    return run;
}

HWND NameEdit(HWND dialog)
{
    return ::GetDlgItem(dialog, IDC_PROFILE_NAME_EDIT);
}

std::wstring EditText(HWND dialog)
{
    return CWnd(NameEdit(dialog)).GetWindowText();
}

bool EditHasFocus(HWND dialog)
{
    return FocusOf(::GetWindowThreadProcessId(dialog, nullptr)) == NameEdit(dialog);
}

// Letters, digits and blanks as the device's keys give them.
void TypeText(const std::wstring& text)
{
    for (const wchar_t c : text) {
        const SHORT key = ::VkKeyScanW(c);
        ASSERT_NE(key, -1) << "no key for " << static_cast<int>(c);
        ASSERT_TRUE(PressKey(LOBYTE(key), (HIBYTE(key) & 1) != 0));
    }
}

TEST(ProfileNameDialogTest, OpensWithTheNameSelectedInTheFocusedEditBox)
{
    const NameRun run = RunProfileName(L"Work", [](HWND dialog) {
        wchar_t title[64] = L"";
        ::GetWindowTextW(dialog, title, 64);
        EXPECT_STREQ(title, L"Profile Name");
        EXPECT_EQ(EditText(dialog), L"Work");
        EXPECT_TRUE(WaitUntil([dialog] { return EditHasFocus(dialog); }));
        DWORD start = 0, end = 0;
        ::SendMessageW(NameEdit(dialog), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                       reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 4u) << "typing replaces the name";
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(run.name, L"Work");
}

// Typed over the name, Enter gives the name typed, as CleanProfileName
// leaves it; Escape gives nothing.
TEST(ProfileNameDialogTest, TypedNamesEndWithEnterOrEscape)
{
    const struct {
        const char* what;
        std::wstring typed;
        WORD end;
        INT_PTR result;
        std::wstring name;
    } cases[] = {
        {"a name", L"Travel", VK_RETURN, IDOK, L"Travel"},
        {"blanks around", L"  At home ", VK_RETURN, IDOK, L"At home"},
        {"only blanks: no name", L"   ", VK_RETURN, IDOK, L""},
        {"40 letters: 32 of them", std::wstring(40, L'x'), VK_RETURN, IDOK, std::wstring(32, L'x')},
        {"Escape", L"Travel", VK_ESCAPE, IDCANCEL, L"Work"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NameRun run = RunProfileName(L"Work", [&](HWND dialog) {
            ASSERT_TRUE(WaitUntil([dialog] { return EditHasFocus(dialog); }));
            TypeText(c.typed);
            ASSERT_TRUE(WaitUntil(
                [&] { return EditText(dialog) == c.typed.substr(0, kProfileNameLength); }))
                << "the box holds " << testing::PrintToString(EditText(dialog));
            ASSERT_TRUE(PressKey(c.end));
            EXPECT_TRUE(WaitUntil([dialog] { return !::IsWindow(dialog); })) << "it stayed open";
        });
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.name, c.name);
    }
}

// The text is emptied, Tab goes to OK, Enter there: no name.
TEST(ProfileNameDialogTest, AnEmptiedBoxIsNoName)
{
    const NameRun run = RunProfileName(L"Work", [](HWND dialog) {
        ASSERT_TRUE(WaitUntil([dialog] { return EditHasFocus(dialog); }));
        ASSERT_TRUE(PressKey(VK_DELETE));
        ASSERT_TRUE(WaitUntil([dialog] { return EditText(dialog).empty(); }));
        ASSERT_TRUE(PressKey(VK_TAB));
        ASSERT_TRUE(WaitUntil([dialog] {
            return FocusOf(::GetWindowThreadProcessId(dialog, nullptr)) == ::GetDlgItem(dialog, IDOK);
        }));
        ASSERT_TRUE(PressKey(VK_RETURN));
    });
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.name, L"");
}

// Text put in by the stylus's input panel, with a blank before it and a line
// break in it, then a tap on OK.
TEST(ProfileNameDialogTest, TextFromTheInputPanelIsCleanedOnOk)
{
    const NameRun run = RunProfileName(L"", [](HWND dialog) {
        ::SendMessageW(NameEdit(dialog), EM_REPLACESEL, TRUE,
                       reinterpret_cast<LPARAM>(L" Work\r\nand more"));
        const HWND ok = ::GetDlgItem(dialog, IDOK);
        ::PostMessageW(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        ::PostMessageW(ok, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    });
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.name, L"Work");
}

} // namespace
