// Two Settings of the whole program open at once, each with what it read of
// the store: pivora.exe started from two folders, or twice from one folder
// while the first start is slower than a second start waits for its window.
// A save never undoes the other's save unseen: a profile edited in both asks
// first, and can show the store as it is; one edited in the other only is
// left as stored. And a switch made from the command line while Settings is
// open, which a save leaves as it is.

#include "tests/support/ProgramRun.h"

#include "engine/ProfileLock.h"
#include "res/resource.h"
#include "tests/support/Device.h"
#include "tests/support/HostPaths.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

const wchar_t kSaved[] = L"Profiles have been saved";
const wchar_t kChangedQuestion[] =
    L"Profile 1 was changed by another program after Settings read it.\n\n"
    L"Save your changes over it? No shows it as stored, without your changes to it.";

// In Settings the rows read Calendar, Inbox, Tasks; Profile 1 names all three.
// The Today screen shows Calendar alone, which no profile is, so that Settings
// opens on Profile 1 and no save switches the Today screen.
const DeviceSeed kDevice = {
    {{L"Calendar", 1}, {L"Inbox", 0}, {L"Tasks", 0}},
    {{L"Calendar", L"Inbox", L"Tasks"}, {L"Inbox"}, {}},
};

// One Settings of its own pivora.exe, and the bar that opened it, if one did.
struct Editor {
    std::unique_ptr<Process> process;
    HWND dialog = nullptr;
    HWND bar = nullptr;
};

// The checks of Profile 1's rows as the editor shows them.
std::vector<bool> Checks(const Editor& editor)
{
    const HWND list = ::GetDlgItem(editor.dialog, IDC_SETTINGS_ITEMS);
    std::vector<bool> checks;
    for (int row = 0; row < 3; ++row)
        checks.push_back(RowIsChecked(list, row));
    return checks;
}

// Brings the editor to the front and toggles a row by the device's buttons:
// Tab from the selector into the list, Down to the row, Enter.
void ToggleRow(const Editor& editor, int row)
{
    ASSERT_TRUE(BringToTheFront(editor.dialog));
    const HWND list = ::GetDlgItem(editor.dialog, IDC_SETTINGS_ITEMS);
    const DWORD thread = ::GetWindowThreadProcessId(editor.dialog, nullptr);
    if (FocusOf(thread) != list) {
        ::PostMessageW(editor.dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
        ASSERT_TRUE(WaitUntil([&] { return FocusOf(thread) == list; }));
    }
    const int focused = static_cast<int>(
        ::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    for (int at = focused < 0 ? 0 : focused; at < row; ++at)
        ASSERT_TRUE(PressKey(VK_DOWN));
    ASSERT_TRUE(WaitUntil([&] {
        return ::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) ==
               row;
    }));
    const bool checked = RowIsChecked(list, row);
    ASSERT_TRUE(PressKey(VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return RowIsChecked(list, row) != checked; }));
}

// "Save Settings" from the editor's menu; the message box that it shows.
HWND SaveIn(const Editor& editor)
{
    ::PostMessageW(editor.dialog, WM_COMMAND, MAKEWPARAM(ID_SAVE_SETTINGS, 0), 0);
    return WaitForProcessMessageBox(editor.process->Id(), kProgramTimeoutMs);
}

void Answer(HWND box, int button)
{
    PressMessageBoxButton(box, button);
    ASSERT_TRUE(WaitUntil([box] { return !::IsWindow(box); }));
}

Editor StartEditor(const std::wstring& program, const std::wstring& arguments)
{
    Editor editor{std::make_unique<Process>(CommandLine(program, arguments))};
    editor.process->Resume();
    return editor;
}

Editor OpenEditor(const std::wstring& program)
{
    SettingsProgram settings(program);
    const HWND dialog = settings.Dialog();
    return Editor{std::make_unique<Process>(std::move(settings)), dialog};
}

class TwoEditorsTest : public ::testing::Test {
protected:
    void SetUp() override { SeedFreshDevice(kDevice); }

    SavedDevice m_device;
};

// Editor A unchecks Calendar and saves; editor B, which read the store
// before that, unchecks Tasks and saves: B is asked, and whatever it answers
// nothing of A's is lost unseen. Cancel keeps B's edit unsaved; No shows the
// store with A's change, on which B's edit then saves; A, which edits again
// and is asked in its turn, saves over B's with Yes.
TEST_F(TwoEditorsTest, ASaveOverAnotherEditorsSaveAsksAndCanShowTheStore)
{
    const ScratchFolder other;
    const std::wstring copy = other.Path() + L"\\pivora.exe";
    ASSERT_TRUE(::CopyFileW(HostPath(PIVORA_EXE).c_str(), copy.c_str(), FALSE));
    const struct {
        const char* what;
        std::function<std::vector<Editor>()> open;
    } cases[] = {
        {"two folders", [&copy] {
             std::vector<Editor> editors;
             editors.push_back(OpenEditor(copy));
             editors.push_back(OpenEditor(HostPath(PIVORA_EXE)));
             return editors;
         }},
        // The first start, the bar, holds the instance's name and waits for
        // the store with no window shown; Settings, started next, gives up
        // on it and starts on its own. Settings has the store first, then
        // the bar shows over it and opens Settings of its own. Meanwhile the
        // bar's thread is stopped for longer than a lock's waiter waits at a
        // time, so that it has left the lock's queue when the store is let go.
        {"one folder, the first start slow", [] {
             std::vector<Editor> editors;
             BusyStore store;
             if (!store.IsHeld())
                 return editors;
             editors.push_back(StartEditor(HostPath(PIVORA_EXE), L""));
             const Process& first = *editors.back().process;
             if (!WaitUntil([&first] { return HasWindows(first.Id()); }, kProgramTimeoutMs))
                 return editors;
             first.Suspend();
             const ULONGLONG stopped = ::GetTickCount64();
             editors.push_back(StartEditor(HostPath(PIVORA_EXE), L"-p0"));
             const Process& second = *editors.back().process;
             if (!WaitUntil([&second] { return HasWindows(second.Id()); }, kProgramTimeoutMs))
                 return editors;
             const ULONGLONG stoppedFor = ::GetTickCount64() - stopped;
             if (stoppedFor < kProfileLockStallBoundMs)
                 ::Sleep(static_cast<DWORD>(kProfileLockStallBoundMs - stoppedFor));
             store.Release();
             editors[1].dialog = WaitForProcessWindow(second.Id(), L"Settings");
             first.Resume();
             editors[0].bar = WaitForProcessWindow(first.Id(), L"Pivora");
             if (!editors[0].bar)
                 return editors;
             ::PostMessageW(editors[0].bar, WM_COMMAND, MAKEWPARAM(IDC_PROFILE_BAR_SETTINGS, 0), 0);
             editors[0].dialog = WaitForProcessWindow(first.Id(), L"Settings");
             std::swap(editors[0], editors[1]);
             return editors;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeedFreshDevice(kDevice);
        const std::vector<Editor> editors = c.open();
        ASSERT_EQ(editors.size(), 2u);
        const Editor& a = editors[0];
        const Editor& b = editors[1];
        ASSERT_NE(a.dialog, nullptr) << "editor A did not open";
        ASSERT_NE(b.dialog, nullptr) << "editor B did not open";

        ToggleRow(a, 0);
        HWND box = SaveIn(a);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), kSaved);
        Answer(box, IDOK);
        EXPECT_EQ(StoredProfile(0), (ProfileNames{L"Inbox", L"Tasks"}));

        ToggleRow(b, 2);
        box = SaveIn(b);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), kChangedQuestion);
        Answer(box, IDCANCEL);
        EXPECT_EQ(StoredProfile(0), (ProfileNames{L"Inbox", L"Tasks"})) << "A's save undone";
        EXPECT_EQ(Checks(b), (std::vector<bool>{true, true, false})) << "B's edit lost";

        box = SaveIn(b);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), kChangedQuestion) << "asked again after Cancel";
        Answer(box, IDNO);
        EXPECT_EQ(StoredProfile(0), (ProfileNames{L"Inbox", L"Tasks"}));
        EXPECT_EQ(Checks(b), (std::vector<bool>{false, true, true})) << "B shows the store";

        ToggleRow(b, 2);
        box = SaveIn(b);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), kSaved);
        Answer(box, IDOK);
        EXPECT_EQ(StoredProfile(0), (ProfileNames{L"Inbox"})) << "both changes";

        ToggleRow(a, 1);
        box = SaveIn(a);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), kChangedQuestion) << "A read the store before B's save";
        Answer(box, IDYES);
        box = WaitForProcessMessageBox(a.process->Id(), kProgramTimeoutMs);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), kSaved);
        Answer(box, IDOK);
        EXPECT_EQ(StoredProfile(0), (ProfileNames{L"Tasks"})) << "A saved over B's";

        for (const Editor& editor : editors) {
            ::PostMessageW(editor.dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
            if (editor.bar) {
                EXPECT_TRUE(WaitUntil([&editor] { return !::IsWindow(editor.dialog); }));
                ::PostMessageW(editor.bar, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
            }
            EXPECT_TRUE(editor.process->Ended(kProgramTimeoutMs)) << "an editor did not close";
        }
    }
}

// Chooses the profile that the editor shows, as a tap in the selector's list does.
void ShowProfile(const Editor& editor, int index)
{
    ChooseComboEntry(editor.dialog, IDC_SETTINGS_PROFILE, index);
}

// Closes an editor that has nothing unsaved.
void CloseEditor(const Editor& editor)
{
    ::PostMessageW(editor.dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    EXPECT_TRUE(editor.process->Ended(kProgramTimeoutMs)) << "an editor did not close";
}

// Saves in the editor and expects the save to end saved, without a question.
void ExpectSavedIn(const Editor& editor)
{
    const HWND box = SaveIn(editor);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), kSaved);
    Answer(box, IDOK);
}

// A row of a profile in an editor: the profile (0..2) and the row
// (Calendar, Inbox, Tasks) whose check it toggles.
struct Edit {
    int profile;
    int row;
};

void MakeEdit(const Editor& editor, const Edit& edit)
{
    ShowProfile(editor, edit.profile);
    ToggleRow(editor, edit.row);
}

// Each editor edits one profile only, the other's edit is saved first: the
// later save asks nothing, leaves the other's profile as stored and shows it
// so, and both edits are stored.
TEST_F(TwoEditorsTest, ASaveLeavesAProfileEditedOnlyElsewhereAsStored)
{
    const ScratchFolder other;
    const std::wstring copy = other.Path() + L"\\pivora.exe";
    ASSERT_TRUE(::CopyFileW(HostPath(PIVORA_EXE).c_str(), copy.c_str(), FALSE));
    const struct {
        const char* what;
        Edit a;
        Edit b;
        ProfileNames storedA;  // profile a.profile afterwards
        ProfileNames storedB;  // profile b.profile afterwards
        std::vector<bool> shownB;  // B's profile as A shows it afterwards
    } cases[] = {
        {"A Profile 1, B Profile 2", {0, 0}, {1, 0}, {L"Inbox", L"Tasks"}, {L"Calendar", L"Inbox"},
         {true, true, false}},
        {"A Profile 3, B Profile 2", {2, 2}, {1, 0}, {L"Tasks"}, {L"Calendar", L"Inbox"},
         {true, true, false}},
        {"A Profile 2, B Profile 1", {1, 2}, {0, 1}, {L"Inbox", L"Tasks"}, {L"Calendar", L"Tasks"},
         {true, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeedFreshDevice(kDevice);
        const Editor a = OpenEditor(copy);
        const Editor b = OpenEditor(HostPath(PIVORA_EXE));
        ASSERT_NE(a.dialog, nullptr) << "editor A did not open";
        ASSERT_NE(b.dialog, nullptr) << "editor B did not open";
        MakeEdit(a, c.a);
        MakeEdit(b, c.b);
        ExpectSavedIn(b);
        ExpectSavedIn(a);
        EXPECT_EQ(StoredProfile(c.a.profile), c.storedA) << "A's edit";
        EXPECT_EQ(StoredProfile(c.b.profile), c.storedB) << "B's edit undone";
        ShowProfile(a, c.b.profile);
        EXPECT_EQ(Checks(a), c.shownB) << "A does not show B's profile as stored";
        CloseEditor(a);
        CloseEditor(b);
    }
}

// A edits Profiles 1 and 3, B edits Profile 1 and saves first: A's save asks
// about Profile 1 alone. No shows Profile 1 as B stored it and keeps A's
// Profile 3 edit, unsaved; A's next save stores it without a question.
TEST_F(TwoEditorsTest, NoDropsOnlyTheEditsOfTheProfilesNamed)
{
    const ScratchFolder other;
    const std::wstring copy = other.Path() + L"\\pivora.exe";
    ASSERT_TRUE(::CopyFileW(HostPath(PIVORA_EXE).c_str(), copy.c_str(), FALSE));
    const Editor a = OpenEditor(copy);
    const Editor b = OpenEditor(HostPath(PIVORA_EXE));
    ASSERT_NE(a.dialog, nullptr) << "editor A did not open";
    ASSERT_NE(b.dialog, nullptr) << "editor B did not open";
    MakeEdit(a, {0, 0});
    MakeEdit(a, {2, 2});
    MakeEdit(b, {0, 2});
    ExpectSavedIn(b);

    HWND box = SaveIn(a);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), kChangedQuestion) << "the question names Profile 1 alone";
    Answer(box, IDNO);
    EXPECT_EQ(StoredProfile(0), (ProfileNames{L"Calendar", L"Inbox"}));
    EXPECT_EQ(StoredProfile(2), ProfileNames{}) << "No saved";
    ShowProfile(a, 0);
    EXPECT_EQ(Checks(a), (std::vector<bool>{true, true, false})) << "A shows B's Profile 1";
    ShowProfile(a, 2);
    EXPECT_EQ(Checks(a), (std::vector<bool>{false, false, true})) << "A's Profile 3 edit lost";

    ExpectSavedIn(a);
    EXPECT_EQ(StoredProfile(2), (ProfileNames{L"Tasks"}));
    EXPECT_EQ(StoredProfile(0), (ProfileNames{L"Calendar", L"Inbox"})) << "B's edit undone";
    CloseEditor(a);
    CloseEditor(b);
}

// A saves an edit of Profile 1, then one of Profile 2; B, which read the
// store before both, edits Profile 2: its save asks about Profile 2 alone,
// and Yes saves B's Profile 2 over A's and leaves A's Profile 1.
TEST_F(TwoEditorsTest, YesSavesOverOnlyTheProfilesNamed)
{
    const ScratchFolder other;
    const std::wstring copy = other.Path() + L"\\pivora.exe";
    ASSERT_TRUE(::CopyFileW(HostPath(PIVORA_EXE).c_str(), copy.c_str(), FALSE));
    const Editor a = OpenEditor(copy);
    const Editor b = OpenEditor(HostPath(PIVORA_EXE));
    ASSERT_NE(a.dialog, nullptr) << "editor A did not open";
    ASSERT_NE(b.dialog, nullptr) << "editor B did not open";
    MakeEdit(a, {0, 0});
    ExpectSavedIn(a);
    MakeEdit(a, {1, 2});
    ExpectSavedIn(a);
    MakeEdit(b, {1, 0});

    HWND box = SaveIn(b);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box),
              L"Profile 2 was changed by another program after Settings read it.\n\n"
              L"Save your changes over it? No shows it as stored, without your changes to it.");
    Answer(box, IDYES);
    box = WaitForProcessMessageBox(b.process->Id(), kProgramTimeoutMs);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), kSaved);
    Answer(box, IDOK);
    EXPECT_EQ(StoredProfile(1), (ProfileNames{L"Calendar", L"Inbox"})) << "B's Profile 2";
    EXPECT_EQ(StoredProfile(0), (ProfileNames{L"Inbox", L"Tasks"})) << "A's Profile 1 undone";
    ShowProfile(b, 0);
    EXPECT_EQ(Checks(b), (std::vector<bool>{false, true, true})) << "B shows A's Profile 1";
    CloseEditor(a);
    CloseEditor(b);
}

// Profile 2 (Calendar) is on when Settings opens there; it gains Inbox. A
// switch from the command line meanwhile is left as it is: the save switches
// to Profile 2 only when the Today screen still shows it.
TEST_F(TwoEditorsTest, ASaveLeavesASwitchMadeMeanwhile)
{
    const DeviceSeed device = {
        {{L"Calendar", 1}, {L"Inbox", 0}, {L"Tasks", 0}},
        {{L"Inbox"}, {L"Calendar"}, {L"Tasks"}},
    };
    const struct {
        const char* what;
        std::vector<std::wstring> switches;
        std::vector<std::optional<DWORD>> enabled;  // Calendar, Inbox, Tasks
    } cases[] = {
        {"no switch", {}, {1, 1, 0}},
        {"-p3", {L"-p3"}, {0, 0, 1}},
        {"-p3, then -p2 back", {L"-p3", L"-p2"}, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeedFreshDevice(device);
        const Editor editor = OpenEditor(HostPath(PIVORA_EXE));
        ASSERT_NE(editor.dialog, nullptr) << "Settings did not open";
        ASSERT_EQ(::SendDlgItemMessageW(editor.dialog, IDC_SETTINGS_PROFILE, CB_GETCURSEL, 0, 0), 1)
            << "Settings did not open on Profile 2";
        ToggleRow(editor, 1);
        for (const std::wstring& arguments : c.switches) {
            Process pivora(PivoraCommandLine(arguments));
            pivora.Resume();
            ASSERT_TRUE(pivora.Ended(kProgramTimeoutMs)) << arguments;
            EXPECT_EQ(pivora.ExitCode(), 0u) << arguments;
        }
        ExpectSavedIn(editor);
        EXPECT_EQ(StoredProfile(1), (ProfileNames{L"Calendar", L"Inbox"}));
        std::vector<std::optional<DWORD>> enabled;
        for (const wchar_t* item : {L"Calendar", L"Inbox", L"Tasks"})
            enabled.push_back(ItemEnabled(item));
        EXPECT_EQ(enabled, c.enabled) << "the Today screen";
        CloseEditor(editor);
    }
}

} // namespace
