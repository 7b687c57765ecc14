/*
 * Creates profile shortcuts through the dialog and checks the closing message, the link written
 * and the files left in the folder. CreateShortcutChoosing takes a zero-based profile index and a
 * callback that works the dialog, and returns the message shown; index 0 stands for "Pivora
 * Profile 1.lnk" with the argument -p1. Tests on the fixture write below a scratch Start menu,
 * while the first test uses the shell's own and has to tidy up after itself. The last test calls
 * CreateProfileShortcut directly, on a thread of its own, because the dialog's own message box
 * comes up there.
 */
#include "shortcuts/ProfileShortcut.h"

#include "platform/Shell.h"
#include "platform/ShellLink.h"
#include "platform/Wnd.h"
#include "res/resource.h"
#include "tests/shortcuts/ShortcutTestSupport.h"
#include "tests/support/ShellLinks.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <atomic>

namespace {

using Names = std::vector<std::wstring>;

// The outcome is told by the text and the icon together: success comes with an icon, failure
// without one.
const std::wstring kSuccess = L"Shortcut created successfully.";
const std::wstring kFailure = L"Error creating shortcut.";

// The link at path starts this test program with arguments.
void ExpectLinkToThisProgram(const std::wstring& path, const std::wstring& arguments)
{
    const std::optional<ShellLinkContent> link = ReadShellLink(path);
    // A failed ASSERT leaves only this helper, not the test that called it; it keeps the lines
    // below from reading an empty optional.
    ASSERT_TRUE(link) << "no link at " << testing::PrintToString(path);
    // The code under test runs inside the test program, so the program it links to is the test's
    // own executable.
    EXPECT_EQ(link->program, OwnPath());
    EXPECT_EQ(link->arguments, arguments);
}

void Choose(HWND dialog, const std::wstring& entry)
{
    ChooseLocationAndOk(dialog, entry);
}

// Gives these tests a suite name of their own while keeping the scratch folders of the base
// fixture.
class ProfileShortcut : public ScratchStartMenuTest {};

} // namespace

// The shell's own Start menu of this Wine prefix, which other tests may use
// at the same time. A shortcut of the same name that was there before is put
// back afterwards.
TEST(ProfileShortcutInTheShellsStartMenu, StartsThisProgramWithTheFirstProfile)
{
    const std::wstring startMenu = SpecialFolderPath(CSIDL_STARTMENU);
    // With an empty answer the path below would become "\Pivora Profile 1.lnk", a file in the root
    // of the current drive.
    ASSERT_FALSE(startMenu.empty());
    const std::wstring path = startMenu + L"\\Pivora Profile 1.lnk";
    const bool hadOne = FileIsThere(path);
    // Read before the creation, which replaces the file; these bytes are what the clean-up writes
    // back.
    const std::string before = ReadFileBytes(path);

    const ShownMessage outcome = CreateShortcutChoosing(0, [](HWND dialog) {
        EXPECT_EQ(CWnd(dialog).GetDlgItemText(IDC_SAVE_SHORTCUT_FILE_NAME), L"Pivora Profile 1.lnk");
        // The template's size in dialog units. MapDialogRect turns it into pixels in place, using
        // the dialog's font, and a client rectangle starts at 0,0, so right and bottom can be
        // compared directly.
        RECT templateSize{0, 0, 132, 51}, client{};
        ::MapDialogRect(dialog, &templateSize);
        ::GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, templateSize.right) << "the dialog is not at its template's size";
        EXPECT_EQ(client.bottom, templateSize.bottom);
        Choose(dialog, L"<Start Menu>");
    });

    // The link and the folder's names are taken before the clean-up changes them, and the checks
    // wait until after it, so that a failed ASSERT cannot skip putting the old shortcut back.
    const std::optional<ShellLinkContent> link = ReadShellLink(path);
    // The new link is written beside the old one under a name of its own first.
    Names ours;
    // Other tests may add files here meanwhile, so only names that this creation could have left
    // are counted; a forgotten "~...tmp" would make a second entry.
    for (const std::wstring& name : FileNamesIn(startMenu))
        if (name == L"Pivora Profile 1.lnk" || (name.starts_with(L"~") && name.ends_with(L".tmp")))
            ours.push_back(name);
    if (hadOne) {
        // CREATE_ALWAYS empties the new link first, so older, shorter content leaves no tail of it
        // behind.
        const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        ::WriteFile(file, before.data(), static_cast<DWORD>(before.size()), &written, nullptr);
        ::CloseHandle(file);
    } else {
        ::DeleteFileW(path.c_str());
    }

    EXPECT_EQ(outcome.text, kSuccess);
    EXPECT_TRUE(outcome.icon);
    ASSERT_TRUE(link) << "no link was written";
    EXPECT_EQ(link->program, OwnPath());
    EXPECT_EQ(link->arguments, L"-p1");
    EXPECT_EQ(ours, Names{L"Pivora Profile 1.lnk"}) << "nothing but the shortcut is left";
}

TEST_F(ProfileShortcut, ReplacesAShortcutOfTheSameNameSilently)
{
    const std::wstring path = m_programs + L"\\Pivora Profile 2.lnk";
    // The old link carries -p3, so one left in place cannot pass for the new one with -p2.
    ASSERT_TRUE(WriteShortcutFile(path, L"\"" + OwnPath() + L"\" -p3"));
    const ShownMessage outcome =
        CreateShortcutChoosing(1, [](HWND dialog) { Choose(dialog, L"<Programs>"); });
    EXPECT_EQ(outcome.text, kSuccess);
    EXPECT_TRUE(outcome.icon);
    ExpectLinkToThisProgram(path, L"-p2");
    EXPECT_EQ(FileNamesIn(m_programs), Names{L"Pivora Profile 2.lnk"});
}

TEST_F(ProfileShortcut, TheThreeProfilesShortcutsStandSideBySide)
{
    const std::wstring games = m_root.MakeFolder(L"Start Menu\\Programs\\Games");
    // All three go into one folder, so each creation must leave the shortcuts of the profiles
    // before it alone.
    for (int index = 0; index < 3; ++index) {
        const ShownMessage outcome =
            CreateShortcutChoosing(index, [](HWND dialog) { Choose(dialog, L"Games"); });
        EXPECT_EQ(outcome.text, kSuccess);
    }
    EXPECT_EQ(FileNamesIn(games), (Names{L"Pivora Profile 1.lnk", L"Pivora Profile 2.lnk",
                                         L"Pivora Profile 3.lnk"}));
    for (int number = 1; number <= 3; ++number)
        ExpectLinkToThisProgram(games + L"\\Pivora Profile " + std::to_wstring(number) + L".lnk",
                                L"-p" + std::to_wstring(number));
}

TEST_F(ProfileShortcut, CancelOrNoChoiceRemovesNothingWritesNothingShowsNothing)
{
    const std::string old = "the shortcut that was there";
    // The old file lies in the Start menu, the folder selected when the dialog opens. Cancel there
    // still composes this very path, so a caller that ignored the dialog's result would replace
    // the file.
    const std::wstring path = m_root.MakeFile(L"Start Menu\\Pivora Profile 3.lnk", old);
    struct Case {
        const char* what;
        std::function<void(HWND)> end;
    };
    const Case cases[] = {
        {"Cancel on the Start menu",
         [](HWND dialog) {
             ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                            reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDCANCEL)));
         }},
        {"OK with no folder chosen", [](HWND dialog) { Choose(dialog, L""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ShownMessage outcome = CreateShortcutChoosing(2, c.end);
        // An empty text stands for no message at all, neither success nor failure.
        EXPECT_EQ(outcome.text, L"");
        EXPECT_EQ(ReadFileBytes(path), old);
        EXPECT_EQ(FileNamesIn(m_startMenu), Names{L"Pivora Profile 3.lnk"});
        EXPECT_EQ(FileNamesIn(m_programs), Names{});
    }
}

// Another program reads the old shortcut and lets it be deleted meanwhile.
// Removing it then succeeds, but the name stays taken until that program lets
// go, so no new file can be written there: removing the old shortcut before
// writing the new one would lose it here.
TEST_F(ProfileShortcut, AFailedCreationSaysSoAndLeavesTheOldShortcut)
{
    const std::wstring path = m_programs + L"\\Pivora Profile 1.lnk";
    ASSERT_TRUE(WriteShortcutFile(path, L"\"" + OwnPath() + L"\" -p3"));
    const std::string old = ReadFileBytes(path);
    // Sharing leaves out FILE_SHARE_WRITE, so the old file cannot be overwritten in place either.
    // The handle stays open until the creation has returned.
    const HANDLE inUse = ::CreateFileW(path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(inUse, INVALID_HANDLE_VALUE);
    const ShownMessage outcome =
        CreateShortcutChoosing(0, [](HWND dialog) { Choose(dialog, L"<Programs>"); });
    ::CloseHandle(inUse);
    EXPECT_EQ(outcome.text, kFailure);
    EXPECT_FALSE(outcome.icon);
    EXPECT_EQ(ReadFileBytes(path), old);
    ExpectLinkToThisProgram(path, L"-p3");
    // A single name also shows that the failed attempt left no temporary file behind.
    EXPECT_EQ(FileNamesIn(m_programs), Names{L"Pivora Profile 1.lnk"});
}

TEST_F(ProfileShortcut, AFolderRemovedBeforeOkCannotTakeTheShortcut)
{
    const std::wstring games = m_root.MakeFolder(L"Start Menu\\Programs\\Games");
    const ShownMessage outcome = CreateShortcutChoosing(1, [&games](HWND dialog) {
        // The list was filled while Games existed, so the entry can still be chosen once the
        // folder is gone.
        ASSERT_TRUE(::RemoveDirectoryW(games.c_str()));
        Choose(dialog, L"Games");
    });
    EXPECT_EQ(outcome.text, kFailure);
    EXPECT_FALSE(outcome.icon);
    // The creation must not make the missing folder again to get its file in.
    EXPECT_FALSE(FileIsThere(games));
    EXPECT_EQ(FileNamesIn(m_programs), Names{});
}

// The dialog's own message is all the user sees: nothing is written or removed.
TEST_F(ProfileShortcut, EndsWithTheDialogWhenTheProgramsFolderIsMissing)
{
    // Takes the place of the fixture's redirection for this test and points Programs at a folder
    // that was never made.
    ShellFolderRedirect missing{m_startMenu, m_root.Path() + L"\\Missing"};
    // When the shell names no Programs folder, the device's default path stays in use; if that
    // existed here, the message would have no reason to appear.
    ASSERT_FALSE(FileIsThere(L"C:\\Windows\\Start Menu\\Programs"));
    const std::string old = "the shortcut that was there";
    const std::wstring path = m_root.MakeFile(L"Start Menu\\Pivora Profile 1.lnk", old);

    // Written on the dialog's thread and polled on this one, hence atomic.
    std::atomic<bool> returned{false};
    UiThread ui([&] {
        CreateProfileShortcut(0, L"");
        returned = true;
    });
    const HWND box = WaitForMessageBox(ui.Id());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), L"Unable to find Start Menu folder");
    CloseMessageBox(box);
    // Until the first box is gone, the search below could find it again and take it for a second
    // message.
    WaitUntil([box] { return !::IsWindow(box); });
    HWND another = nullptr;
    // Ends at whichever comes first, the return of the creation or another box, so that a second
    // message fails the test rather than blocking it.
    WaitUntil([&] { return returned || (another = WaitForMessageBox(ui.Id(), 0)) != nullptr; });
    if (another) {
        ADD_FAILURE() << "a second message: " << MessageBoxText(another);
        // The box is modal: left open, it would keep the thread from ending and Join from
        // returning.
        CloseMessageBox(another);
    }
    ui.Join();
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(FileNamesIn(m_startMenu), Names{L"Pivora Profile 1.lnk"});
}
