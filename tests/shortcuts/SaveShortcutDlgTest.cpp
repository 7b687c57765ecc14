/*
 * Runs the Save Shortcut dialog over several Start menu trees and checks the folders it lists, its
 * notice about a cut list and the path it yields. In RunDialog the setup is applied before the
 * dialog's thread starts, drive then works the visible dialog from the test's thread through
 * window messages, and the path is read after that thread's object is gone. Fixture tests build
 * their folders in a scratch Start menu; the others redirect the shell to trees made by the build
 * or use its real folders. The missing-folder test does without RunDialog, since its dialog never
 * becomes visible.
 */
#include "shortcuts/SaveShortcutDlg.h"

#include "platform/Names.h"
#include "platform/Shell.h"
#include "res/resource.h"
#include "shortcuts/ShortcutFolders.h"
#include "tests/shortcuts/ShortcutTestSupport.h"
#include "tests/support/HostPaths.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>

namespace {

using Entries = std::vector<std::wstring>;

// What is left of a run once its dialog is gone. The initial 0 is neither IDOK nor IDCANCEL, so a
// result that was never set matches no expected one.
struct DialogRun {
    INT_PTR result = 0;
    std::wstring resultPath;
};

// Runs the dialog at its template's size on a user-interface thread of its
// own; drive gets the shown dialog and must end it.
DialogRun RunDialog(const std::function<void(CSaveShortcutDlg&)>& setup,
                    const std::function<void(HWND)>& drive)
{
    CSaveShortcutDlg dialog;
    // Set before setup and DoModal, so that the dialog keeps its template's size, which the size
    // checks rely on.
    dialog.m_bFullScreen = false;
    setup(dialog);
    DialogRun run;
    {
        // The thread uses run and dialog by reference, so both are declared outside this block and
        // outlive ui, which is destroyed at the block's end before the path is read.
        UiThread ui([&] { run.result = dialog.DoModal(); });
        // Takes the address of m_hWnd, not its value, because the window is made later, on the
        // other thread.
        const HWND shown = WaitForVisible(&dialog.m_hWnd);
        if (shown) {
            drive(shown);
        } else {
            // An ASSERT would return without a value, which does not compile in a function that
            // returns a DialogRun.
            ADD_FAILURE() << "the Save Shortcut dialog was never shown";
            // The window may exist without ever having become visible; cancelling it lets DoModal
            // return and the thread end.
            if (dialog.m_hWnd)
                ::PostMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        }
    }
    run.resultPath = dialog.m_resultPath;
    return run;
}

void NameTheFile(CSaveShortcutDlg& dialog)
{
    dialog.m_fileName = L"Pivora Profile 2.lnk";
}

// Posts what a click on the button would send: the identifier in the low word, BN_CLICKED in the
// high word and the button's handle. Posting returns at once, before the dialog has handled it.
void TapCancel(HWND dialog)
{
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDCANCEL)));
}

HWND LocationList(HWND dialog)
{
    return ::GetDlgItem(dialog, IDC_SAVE_SHORTCUT_LOCATION);
}

// The text of the notice below the buttons; empty when there is none.
std::wstring CutNotice(HWND dialog)
{
    const HWND notice = ::GetDlgItem(dialog, IDC_SAVE_SHORTCUT_NOTICE);
    // A notice that exists but is hidden counts as none, because the user does not see it.
    return notice && ::IsWindowVisible(notice) ? CWnd(notice).GetWindowText() : L"";
}

// Gives these tests a suite name of their own while keeping the scratch folders of the base
// fixture.
class SaveShortcutDialog : public ScratchStartMenuTest {};

} // namespace

TEST_F(SaveShortcutDialog, ListsTheStartMenuProgramsAndEveryFolderBelowInOrder)
{
    // One call makes the whole chain, and each folder on the way, Games and Games\Cards included,
    // has to be an entry of its own.
    m_root.MakeFolder(L"Start Menu\\Programs\\Games\\Cards\\Old");
    m_root.MakeFolder(L"Start Menu\\Programs\\Games2");
    m_root.MakeFolder(L"Start Menu\\Programs\\Secret", FILE_ATTRIBUTE_HIDDEN);
    m_root.MakeFile(L"Start Menu\\Programs\\Calculator.lnk");
    m_root.MakeFile(L"Start Menu\\Programs\\Games\\Solitaire.lnk");

    RunDialog(NameTheFile, [](HWND dialog) {
        // The two fixed entries lead and take no part in the sorting; the rest is ordered by whole
        // path, which puts Games2 ahead of Games\Cards. The hidden folder is listed, the two files
        // are not.
        EXPECT_EQ(ComboEntries(LocationList(dialog)),
                  (Entries{L"<Start Menu>", L"<Programs>", L"Games", L"Games2", L"Games\\Cards",
                           L"Games\\Cards\\Old", L"Secret"}));
        // Index 0 is <Start Menu>, so OK without any choice would save there.
        EXPECT_EQ(::SendMessageW(LocationList(dialog), CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(CutNotice(dialog), L"") << "a list that holds every folder said it was cut";
        EXPECT_EQ(CWnd(dialog).GetWindowText(), L"Save Shortcut");
        EXPECT_EQ(CWnd(dialog).GetDlgItemText(IDC_SAVE_SHORTCUT_FILE_NAME),
                  L"Pivora Profile 2.lnk");

        // Not full screen: the template's size.
        RECT expected{0, 0, 132, 51}, client{};
        ::MapDialogRect(dialog, &expected);
        ::GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, expected.right);
        EXPECT_EQ(client.bottom, expected.bottom);
        TapCancel(dialog);
    });
}

// The build made a Programs tree 2,000 folders deep. The dialog shows at once
// (no later than the wait for it allows), with the folders down to the bound,
// and says that the list is cut.
TEST(SaveShortcutDialogOverADeepTree, ShowsAtOnceWithTheFoldersDownToTheBound)
{
    const std::wstring root = HostPath(PIVORA_DEEP_TREE);
    // Has to last as long as the dialog, which asks the shell for its folders only when it runs.
    const ShellFolderRedirect shell(root, root + L"\\Programs");
    RunDialog(NameTheFile, [](HWND dialog) {
        Entries expected{L"<Start Menu>", L"<Programs>"};
        // Each level adds one entry, a, a\a and so on, until the path is kMaxFolderDepth names
        // long.
        for (const std::wstring& folder : OneLetterChain(kMaxFolderDepth))
            expected.push_back(folder);
        EXPECT_EQ(ComboEntries(LocationList(dialog)), expected);
        TapCancel(dialog);
    });
}

// The build made a tree of 1,503 folders below Programs, 1,500 of them in
// Archive: the list holds the top-level folders and the first of Archive's in
// the sorted order, and says below its buttons, inside the dialog and whole,
// that it is cut. A list that holds every folder says nothing (the first test
// here).
TEST(SaveShortcutDialogOverACrowdedTree, SaysBelowTheButtonsThatTheListIsCut)
{
    const std::wstring root = HostPath(PIVORA_CROWDED_TREE_1503);
    const ShellFolderRedirect shell(root, root + L"\\Programs");
    RunDialog(NameTheFile, [](HWND dialog) {
        Entries expected{L"<Start Menu>", L"<Programs>"};
        // The bound is 1,000 folders: the three top-level ones and 997 of Archive's 1,500. With
        // the two fixed entries the list then holds 1,002.
        for (const std::wstring& folder : ShallowestFolders(
                 CrowdedFolders({L"Archive", L"Projects", L"Zz Work"}, 1500), kMaxFolderEntries))
            expected.push_back(folder);
        EXPECT_EQ(ComboEntries(LocationList(dialog)), expected);
        EXPECT_EQ(CutNotice(dialog), L"Only the folders nearest the top are listed.");
        const HWND notice = ::GetDlgItem(dialog, IDC_SAVE_SHORTCUT_NOTICE);
        ASSERT_NE(notice, nullptr);
        const RECT client = ClientRect(dialog);
        const RECT shown = ChildRect(notice);
        // At or below the lower edge of OK, so the notice covers no part of the button.
        EXPECT_GE(shown.top, ChildRect(::GetDlgItem(dialog, IDOK)).bottom);
        EXPECT_LE(shown.bottom, client.bottom) << "the notice lies outside the dialog";
        // The width is the notice's own; DT_CALCRECT draws nothing and sets the bottom to the
        // height that the wrapped text needs at that width.
        RECT needed{0, 0, shown.right - shown.left, 0};
        const HDC dc = ::GetDC(notice);
        // A fresh device context has the system font selected, so the notice's font must go in for
        // a true measurement, and the old one goes back before the context is released.
        const HGDIOBJ font = ::SelectObject(
            dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(notice, WM_GETFONT, 0, 0)));
        ::DrawTextW(dc, CutNotice(dialog).c_str(), -1, &needed, DT_WORDBREAK | DT_CALCRECT);
        ::SelectObject(dc, font);
        ::ReleaseDC(notice, dc);
        EXPECT_LE(needed.bottom, shown.bottom - shown.top) << "the notice is cut at the bottom";
        TapCancel(dialog);
    });
}

TEST_F(SaveShortcutDialog, OffersOnlyTheTwoFoldersWhenProgramsHasNoFolders)
{
    // A file alone must not count as a folder in the list.
    m_root.MakeFile(L"Start Menu\\Programs\\Calculator.lnk");
    RunDialog(NameTheFile, [](HWND dialog) {
        EXPECT_EQ(ComboEntries(LocationList(dialog)), (Entries{L"<Start Menu>", L"<Programs>"}));
        EXPECT_EQ(::SendMessageW(LocationList(dialog), CB_GETCURSEL, 0, 0), 0);
        TapCancel(dialog);
    });
}

TEST_F(SaveShortcutDialog, YieldsTheFileInTheChosenFolder)
{
    m_root.MakeFolder(L"Start Menu\\Programs\\Games\\Cards");
    struct Case {
        std::wstring entry;  // empty: nothing selected
        bool ok;
        std::wstring expected;  // below the scratch Start menu
    };
    const Case cases[] = {
        {L"<Start Menu>", true, L"\\Pivora Profile 2.lnk"},
        {L"<Programs>", true, L"\\Programs\\Pivora Profile 2.lnk"},
        {L"Games", true, L"\\Programs\\Games\\Pivora Profile 2.lnk"},
        {L"Games\\Cards", true, L"\\Programs\\Games\\Cards\\Pivora Profile 2.lnk"},
        {L"", true, L""},
        // Cancel still composes the path; the result tells the caller not to use it.
        {L"Games\\Cards", false, L"\\Programs\\Games\\Cards\\Pivora Profile 2.lnk"},
    };
    for (const Case& c : cases) {
        // Copying each wide character into a narrow one is enough here, as the entries are plain
        // ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.entry.begin(), c.entry.end())
                                        << (c.ok ? " OK" : " Cancel"));
        const DialogRun run = RunDialog(NameTheFile, [&c](HWND dialog) {
            if (c.ok) {
                ChooseLocationAndOk(dialog, c.entry);
                return;
            }
            // Selects the entry without ending the dialog. The search runs over the whole list
            // from -1 and matches whole texts only, so Games would not find Games\Cards.
            const HWND list = LocationList(dialog);
            ::SendMessageW(list, CB_SETCURSEL,
                           ::SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(c.entry.c_str())),
                           0);
            TapCancel(dialog);
        });
        EXPECT_EQ(run.result, c.ok ? IDOK : IDCANCEL);
        // With nothing selected the path must be empty altogether, not the Start menu's folder
        // with no file.
        EXPECT_EQ(run.resultPath, c.expected.empty() ? L"" : m_startMenu + c.expected);
    }
}

TEST_F(SaveShortcutDialog, ACallerThatNamesNoFileGetsPivoraLnk)
{
    // The empty setup leaves the dialog's own default file name in place.
    const DialogRun run = RunDialog([](CSaveShortcutDlg&) {}, [](HWND dialog) {
        EXPECT_EQ(CWnd(dialog).GetDlgItemText(IDC_SAVE_SHORTCUT_FILE_NAME), L"Pivora.lnk");
        ChooseLocationAndOk(dialog, L"<Start Menu>");
    });
    EXPECT_EQ(run.resultPath, m_startMenu + L"\\Pivora.lnk");
}

TEST_F(SaveShortcutDialog, TheFileNameCannotBeEdited)
{
    const DialogRun run = RunDialog(NameTheFile, [](HWND dialog) {
        // End moves the caret behind the last character first; at the start of the text a
        // backspace would delete nothing even in a field that can be edited.
        const HWND name = ::GetDlgItem(dialog, IDC_SAVE_SHORTCUT_FILE_NAME);
        ::SendMessageW(name, WM_KEYDOWN, VK_END, 0);
        // Sent rather than posted, so both characters have been handled before the text is read.
        for (const wchar_t typed : {L'\b', L'x'})
            ::SendMessageW(name, WM_CHAR, typed, 0);
        EXPECT_EQ(CWnd(dialog).GetDlgItemText(IDC_SAVE_SHORTCUT_FILE_NAME),
                  L"Pivora Profile 2.lnk");
        ChooseLocationAndOk(dialog, L"<Programs>");
    });
    EXPECT_EQ(run.resultPath, m_programs + L"\\Pivora Profile 2.lnk");
}

// The shell answers no Programs folder when its folder is missing, and the
// device's default folder is not on this disk either.
TEST_F(SaveShortcutDialog, SaysSoAndCancelsWhenTheProgramsFolderIsMissing)
{
    ShellFolderRedirect missing{m_startMenu, m_root.Path() + L"\\Missing"};
    ASSERT_FALSE(FileIsThere(L"C:\\Windows\\Start Menu\\Programs"));

    CSaveShortcutDlg dialog;
    dialog.m_bFullScreen = false;
    NameTheFile(dialog);
    INT_PTR result = 0;
    // RunDialog would wait here for a window that stays hidden, so the thread is started directly
    // and the test looks for the message box.
    UiThread ui([&] { result = dialog.DoModal(); });
    const HWND box = WaitForMessageBox(ui.Id());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), L"Unable to find Start Menu folder");
    EXPECT_FALSE(MessageBoxHasIcon(box));
    EXPECT_FALSE(::IsWindowVisible(dialog.m_hWnd));
    // The dialog's thread can answer this while the box is open, because a message box handles its
    // thread's messages.
    EXPECT_EQ(::SendMessageW(LocationList(dialog.m_hWnd), CB_GETCOUNT, 0, 0), 0);
    CloseMessageBox(box);
    // The result is written on the dialog's thread, so it may be read only after the join.
    ui.Join();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.m_resultPath, L"");
}

// The shell's own folders of this Wine prefix, with a tree of the test's own
// in its Programs folder.
TEST(SaveShortcutDialogOnTheShellsFolders, ListsThemAndYieldsTheStartMenuFile)
{
    const std::wstring programs = SpecialFolderPath(CSIDL_PROGRAMS);
    const std::wstring startMenu = SpecialFolderPath(CSIDL_STARTMENU);
    ASSERT_FALSE(programs.empty());
    // The process number keeps apart the trees of test programs that run at the same time over the
    // same folders.
    const std::wstring own = L"Pivora Test " + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW((programs + L"\\" + own).c_str(), nullptr);
    ::CreateDirectoryW((programs + L"\\" + own + L"\\Cards").c_str(), nullptr);

    const DialogRun run = RunDialog([](CSaveShortcutDlg&) {}, [&](HWND dialog) {
        const Entries entries = ComboEntries(LocationList(dialog));
        // The two fixed entries, the test's own folder and its Cards folder are the least there
        // can be; the lines below index on that basis.
        ASSERT_GE(entries.size(), 4u);
        EXPECT_EQ(entries[0], L"<Start Menu>");
        EXPECT_EQ(entries[1], L"<Programs>");
        // Starts at 3 so that the first pair compared is entries 2 and 3: the fixed entries at 0
        // and 1 stand outside the sorted order.
        for (size_t i = 3; i < entries.size(); ++i)
            EXPECT_LE(CompareNames(entries[i - 1], entries[i]), 0) << "entry " << i;
        const auto mine = std::find(entries.begin(), entries.end(), own);
        ASSERT_NE(mine, entries.end());
        ASSERT_NE(mine + 1, entries.end());
        EXPECT_EQ(*(mine + 1), own + L"\\Cards");
        ChooseLocationAndOk(dialog, L"<Start Menu>");
    });
    // Removed once the dialog is over and before the final checks, so the shell's real Programs
    // folder does not keep the test's tree.
    RemoveTree(programs + L"\\" + own);
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.resultPath, startMenu + L"\\Pivora.lnk");
}
