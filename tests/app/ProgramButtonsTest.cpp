// The whole program worked as a device is held in one hand: real keys through
// the system's input queue reach pivora.exe's real windows, on the real keys
// of the prefix's registry (saved and put back by each test), with its
// message boxes found and answered through their windows. And one Pivora at a
// time, also beside another program that looks like it from outside.

#include "tests/support/ProgramRun.h"

#include "res/resource.h"
#include "tests/support/Device.h"
#include "tests/support/HostPaths.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/RegistryTree.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/ShellLinks.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

const wchar_t kQuestion[] = L"Save changes to the profiles?";

// Calendar is on, which is profile 1. In Settings the rows read Calendar,
// Notes, Tasks.
const DeviceSeed kDevice = {
    {{L"Calendar", 1}, {L"Tasks", 0}, {L"Notes", 0}},
    {{L"Calendar"}, {L"Tasks"}, {L"Notes", L"Calendar"}},
};

// "Enabled" of Calendar, Tasks and Notes.
std::vector<std::optional<DWORD>> Enabled()
{
    std::vector<std::optional<DWORD>> values;
    for (const DeviceItem& item : kDevice.items)
        values.push_back(ItemEnabled(item.name));
    return values;
}

// A key as a device button gives it, with Shift held or not.
struct Key {
    WORD key;
    bool shift = false;
};

void PressButtons(const std::vector<Key>& keys)
{
    for (const Key& key : keys)
        ASSERT_TRUE(PressKey(key.key, key.shift));
}

// A row of the other process's list, read by messages that carry no pointer.
int NextRow(HWND list, UINT flags)
{
    return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), flags));
}

const wchar_t kUserShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

class ProgramButtonsTest : public ::testing::Test {
protected:
    void SetUp() override { SeedFreshDevice(kDevice); }

    SavedDevice m_device;
};

TEST_F(ProgramButtonsTest, BarPicksByKeysStartingOnTheActiveProfile)
{
    const struct {
        const char* what;
        std::vector<WORD> keys;
        std::vector<std::optional<DWORD>> enabled;  // Calendar, Tasks, Notes
    } cases[] = {
        {"Right, Right, Enter", {VK_RIGHT, VK_RIGHT, VK_RETURN}, {1, 0, 1}},
        {"2", {'2'}, {0, 1, 0}},
        {"Enter on the active profile", {VK_RETURN}, {1, 0, 0}},
        {"Escape", {VK_ESCAPE}, {1, 0, 0}},
        {"Left to Close, Enter", {VK_LEFT, VK_RETURN}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeedFreshDevice(kDevice);
        TodayScreen today;
        Process pivora(PivoraCommandLine(L""));
        pivora.Resume();
        const HWND bar = WaitForProcessWindow(pivora.Id(), L"Pivora");
        ASSERT_NE(bar, nullptr) << "the bar did not appear";
        ASSERT_TRUE(ComesToTheFront(bar));
        ASSERT_TRUE(WaitUntil([bar] { return FocusedControl(bar) == IDC_PROFILE_BAR_PROFILE_1; }))
            << "the focus did not start on the active profile, profile 1";
        PressKeys(c.keys);
        ASSERT_TRUE(pivora.Ended(kProgramTimeoutMs)) << "the bar stayed";
        EXPECT_EQ(pivora.ExitCode(), 0u);
        EXPECT_EQ(Enabled(), c.enabled);
    }
}

// However the bar ends, the Today screen that was in front before it is in
// front again with the keyboard focus, so that the next key reaches it: after
// Escape, Close, a switch, and a switch that ends with a message. A switch
// gives it back as the bar hides: during a switch whose refresh lasts (a
// window that takes two seconds to reload), the keys already go to the
// Today screen.
TEST_F(ProgramButtonsTest, TheTodayScreenHasTheFocusAgainWhenTheBarEnds)
{
    const struct {
        const char* what;
        std::vector<WORD> keys;
        bool message;  // the switch ends with a message, answered with Enter
        DWORD reloadMs;  // the slow window's reload, during which the switch runs
    } cases[] = {
        {"Escape", {VK_ESCAPE}, false, 0},
        {"Left to Close, Enter", {VK_LEFT, VK_RETURN}, false, 0},
        {"2", {'2'}, false, 0},
        {"2, a slow reload", {'2'}, false, 2000},
        {"3, an item refused", {'3'}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeedFreshDevice(kDevice);
        std::optional<ReadOnlyBranch> refusing;
        if (c.message)
            refusing.emplace(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Notes"));
        TodayScreen today;
        const HWND screen = today.Window();
        std::optional<SlowWindows> slow;
        if (c.reloadMs)
            slow.emplace(1, c.reloadMs);
        ASSERT_TRUE(BringToTheFront(screen)) << "the Today screen is not in front to begin with";
        Process pivora(PivoraCommandLine(L""));
        pivora.Resume();
        const HWND bar = WaitForProcessWindow(pivora.Id(), L"Pivora");
        ASSERT_NE(bar, nullptr) << "the bar did not appear";
        ASSERT_TRUE(ComesToTheFront(bar));
        PressKeys(c.keys);
        if (c.reloadMs) {
            EXPECT_TRUE(ComesToTheFront(screen)) << "the Today screen is not in front";
            EXPECT_FALSE(pivora.Ended(0)) << "the switch ended before the Today screen was in front";
        }
        if (c.message) {
            const HWND box = WaitForProcessMessageBox(pivora.Id(), kProgramTimeoutMs);
            ASSERT_NE(box, nullptr) << "no message box";
            ASSERT_TRUE(ComesToTheFront(box));
            ASSERT_TRUE(PressKey(VK_RETURN));
        }
        ASSERT_TRUE(pivora.Ended(kProgramTimeoutMs)) << "the bar stayed";
        EXPECT_TRUE(ComesToTheFront(screen)) << "the Today screen is not in front";
        const DWORD thread = ::GetWindowThreadProcessId(screen, nullptr);
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(thread) == screen; }, kProgramTimeoutMs))
            << "the Today screen has not the keyboard focus";
    }
}

// Enter in the list toggles the focused row; Escape and F2 ask before
// changes are lost, and Yes, No and Cancel do what they say; Enter on the
// selector opens its list, and Enter there picks the entry. Without changes
// (a check toggled back) they end at once.
TEST_F(ProgramButtonsTest, SettingsAsksBeforeLosingChecks)
{
    const struct {
        const char* what;
        std::vector<WORD> edit;  // from the list, one Tab from the selector's first focus
        std::vector<WORD> end;
        int answer;  // 0: no question expected
        std::vector<std::wstring> stored;  // profile 1 afterwards
        bool ends;
    } cases[] = {
        {"Escape, Yes", {VK_RETURN}, {VK_ESCAPE}, IDYES, {}, true},
        {"F2, No", {VK_RETURN}, {VK_F2}, IDNO, {L"Calendar"}, true},
        {"Enter on the selector twice, F2, Yes", {VK_DOWN, VK_RETURN},
         {VK_TAB, VK_RETURN, VK_RETURN, VK_F2}, IDYES, {L"Calendar", L"Notes"}, true},
        {"Escape, Cancel", {VK_RETURN}, {VK_ESCAPE}, IDCANCEL, {L"Calendar"}, false},
        {"toggled back", {VK_RETURN, VK_RETURN}, {VK_ESCAPE}, 0, {L"Calendar"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeedFreshDevice(kDevice);
        const SettingsProgram settings;
        const HWND dialog = settings.Dialog();
        ASSERT_NE(dialog, nullptr) << "Settings did not open";
        ASSERT_TRUE(ComesToTheFront(dialog));
        ASSERT_EQ(FocusedControl(dialog), IDC_SETTINGS_PROFILE);
        PressKeys({VK_TAB});
        ASSERT_TRUE(WaitUntil([dialog] { return FocusedControl(dialog) == IDC_SETTINGS_ITEMS; }));
        PressKeys(c.edit);
        PressKeys(c.end);
        if (c.answer) {
            const HWND box = WaitForProcessWindow(settings.Id(), L"Pivora");
            ASSERT_NE(box, nullptr) << "no question";
            EXPECT_EQ(MessageBoxText(box), kQuestion);
            PressMessageBoxButton(box, c.answer);
            ASSERT_TRUE(WaitUntil([box] { return !::IsWindow(box); }));
        }
        EXPECT_EQ(settings.Ended(c.ends ? kProgramTimeoutMs : 1000), c.ends);
        EXPECT_EQ(StoredProfile(0), c.stored);
        if (!c.ends) {
            EXPECT_EQ(FindProcessWindow(settings.Id(), TitleIs(L"Settings")), dialog);
            ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
            const HWND box = WaitForProcessWindow(settings.Id(), L"Pivora");
            ASSERT_NE(box, nullptr);
            PressMessageBoxButton(box, IDNO);
            ASSERT_TRUE(settings.Ended(kProgramTimeoutMs));
        }
        // Profile 1 was on when Settings opened: a save that changed it
        // switched to it, and nothing else switched.
        std::vector<std::optional<DWORD>> expected;
        for (const DeviceItem& item : kDevice.items)
            expected.push_back(std::ranges::count(c.stored, item.name) ? 1 : 0);
        EXPECT_EQ(Enabled(), expected) << "the Today screen is not profile 1 as stored";
    }
}

// The action button on the selector opens its list, whether or not anything
// changed: Down then moves in the list, and Enter picks the profile, which
// the list shows. Nothing ends Settings but Escape, with nothing to ask.
TEST_F(ProgramButtonsTest, EnterOnTheSelectorOpensItsList)
{
    const SettingsProgram settings;
    const HWND dialog = settings.Dialog();
    ASSERT_NE(dialog, nullptr) << "Settings did not open";
    ASSERT_TRUE(ComesToTheFront(dialog));
    ASSERT_EQ(FocusedControl(dialog), IDC_SETTINGS_PROFILE);
    const HWND selector = ::GetDlgItem(dialog, IDC_SETTINGS_PROFILE);
    const HWND list = ::GetDlgItem(dialog, IDC_SETTINGS_ITEMS);
    ASSERT_EQ(::SendMessageW(selector, CB_GETCURSEL, 0, 0), 0);

    PressKeys({VK_RETURN});
    EXPECT_TRUE(WaitUntil([selector] { return ::SendMessageW(selector, CB_GETDROPPEDSTATE, 0, 0); }))
        << "Enter did not open the selector's list";
    EXPECT_FALSE(settings.Ended(200)) << "Enter on the selector ended Settings";
    PressKeys({VK_DOWN, VK_RETURN});
    EXPECT_TRUE(WaitUntil([selector] { return !::SendMessageW(selector, CB_GETDROPPEDSTATE, 0, 0); }))
        << "Enter in the open list did not close it";
    EXPECT_EQ(::SendMessageW(selector, CB_GETCURSEL, 0, 0), 1) << "Down, Enter: Profile 2";
    // Calendar, Notes, Tasks: Profile 2 is Tasks.
    EXPECT_TRUE(WaitUntil([list] { return RowIsChecked(list, 2); }));
    EXPECT_FALSE(RowIsChecked(list, 0));
    EXPECT_FALSE(settings.Ended(0));

    PressKeys({VK_ESCAPE});
    EXPECT_TRUE(settings.Ended(kProgramTimeoutMs)) << "Escape without changes did not end Settings";
    EXPECT_EQ(StoredProfile(0), (ProfileNames{L"Calendar"}));
    EXPECT_EQ(StoredProfile(1), (ProfileNames{L"Tasks"}));
}

// Tab (or Shift+Tab) from the selector into the list focuses its first row,
// which shows selected, and Enter toggles that row's check. The column fills
// the list's inside, so the selection reaches the list's right edge.
TEST_F(ProgramButtonsTest, TabIntoTheListThenEnterTogglesTheFirstRow)
{
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "Shift+Tab" : "Tab");
        const SettingsProgram settings;
        const HWND dialog = settings.Dialog();
        ASSERT_NE(dialog, nullptr) << "Settings did not open";
        ASSERT_TRUE(ComesToTheFront(dialog));
        ASSERT_EQ(FocusedControl(dialog), IDC_SETTINGS_PROFILE);
        const HWND list = ::GetDlgItem(dialog, IDC_SETTINGS_ITEMS);
        ASSERT_TRUE(RowIsChecked(list, 0)) << "Calendar, the first row, is in profile 1";
        ASSERT_EQ(NextRow(list, LVNI_FOCUSED), -1);

        PressButtons({{VK_TAB, shift}});
        ASSERT_TRUE(WaitUntil([dialog] { return FocusedControl(dialog) == IDC_SETTINGS_ITEMS; }));
        EXPECT_EQ(NextRow(list, LVNI_FOCUSED), 0) << "no row has the focus";
        EXPECT_EQ(NextRow(list, LVNI_SELECTED), 0) << "the focused row is not drawn selected";
        EXPECT_EQ(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), ClientRect(list).right)
            << "the column's right edge against the list's";
        PressKeys({VK_RETURN});
        EXPECT_TRUE(WaitUntil([list] { return !RowIsChecked(list, 0); }))
            << "Enter did not toggle the first row";
        EXPECT_TRUE(RowIsChecked(list, 1) == false && RowIsChecked(list, 2) == false);

        PressKeys({VK_ESCAPE});
        const HWND box = WaitForProcessWindow(settings.Id(), L"Pivora");
        ASSERT_NE(box, nullptr) << "no question";
        PressMessageBoxButton(box, IDNO);
        ASSERT_TRUE(settings.Ended(kProgramTimeoutMs));
    }
}

// Save Shortcut by the device's buttons alone, from Settings: F1 and Down
// to "Create Shortcut to Profile", Enter; in the dialog the focus starts on
// Location, Up and Down choose the folder, Tab and Shift+Tab go round
// Location, OK and Cancel, Enter presses OK or the focused button, Escape
// cancels. The shell's Start menu is a scratch one, with Games\Cards two
// levels below Programs.
TEST_F(ProgramButtonsTest, SaveShortcutByButtonsAlone)
{
    ScratchFolder root;
    const std::wstring startMenu = root.MakeFolder(L"Start Menu");
    const std::wstring programs = root.MakeFolder(L"Start Menu\\Programs");
    root.MakeFolder(L"Start Menu\\Programs\\Games\\Cards");
    root.MakeFolder(L"Start Menu\\Programs\\Office");
    SavedKey shellFolders(HKEY_CURRENT_USER, kUserShellFolders);
    SetString(HKEY_CURRENT_USER, kUserShellFolders, L"Start Menu", startMenu);
    SetString(HKEY_CURRENT_USER, kUserShellFolders, L"Programs", programs);
    const std::vector<Key> toCreateShortcut = [] {
        std::vector<Key> keys{{VK_F1}};
        keys.insert(keys.end(), DownsToMenuItem(ID_CREATE_SHORTCUT), Key{VK_DOWN});
        keys.push_back({VK_RETURN});
        return keys;
    }();

    // The list reads <Start Menu>, <Programs>, Games, Games\Cards, Office.
    const struct {
        const char* what;
        std::vector<Key> keys;
        const wchar_t* made;  // below the scratch Start menu; null: none
    } cases[] = {
        {"Down to <Programs>, Enter", {{VK_DOWN}, {VK_RETURN}}, L"Programs"},
        {"Down to Games\\Cards, Enter", {{VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RETURN}},
         L"Programs\\Games\\Cards"},
        {"Down, Down, Up, Tab to OK, Enter", {{VK_DOWN}, {VK_DOWN}, {VK_UP}, {VK_TAB}, {VK_RETURN}},
         L"Programs"},
        {"Enter at once: <Start Menu>", {{VK_RETURN}}, L""},
        {"Tab, Tab to Cancel, Enter", {{VK_DOWN}, {VK_TAB}, {VK_TAB}, {VK_RETURN}}, nullptr},
        {"Shift+Tab to Cancel, Enter", {{VK_DOWN}, {VK_TAB, true}, {VK_RETURN}}, nullptr},
        {"Tab round to Location, Down, Enter",
         {{VK_TAB}, {VK_TAB}, {VK_TAB}, {VK_DOWN}, {VK_RETURN}}, L"Programs"},
        {"Escape", {{VK_DOWN}, {VK_ESCAPE}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsProgram settings;
        const HWND dialog = settings.Dialog();
        ASSERT_NE(dialog, nullptr) << "Settings did not open";
        ASSERT_TRUE(ComesToTheFront(dialog));
        PressButtons(toCreateShortcut);
        const HWND save = WaitForProcessWindow(settings.Id(), L"Save Shortcut");
        ASSERT_NE(save, nullptr) << "the keys did not open Save Shortcut";
        ASSERT_TRUE(WaitUntil(
            [save] { return FocusedControl(save) == IDC_SAVE_SHORTCUT_LOCATION; }))
            << "the focus did not start on Location";
        PressButtons(c.keys);
        ASSERT_TRUE(WaitUntil([save] { return !::IsWindow(save); })) << "Save Shortcut stayed";
        if (c.made) {
            const HWND box = WaitForProcessWindow(settings.Id(), L"Pivora");
            ASSERT_NE(box, nullptr) << "no outcome";
            EXPECT_EQ(MessageBoxText(box), L"Shortcut created successfully.");
            PressKeys({VK_RETURN});
            ASSERT_TRUE(WaitUntil([box] { return !::IsWindow(box); }));
            const std::wstring folder = *c.made ? startMenu + L"\\" + c.made : startMenu;
            const auto link = ReadShellLink(folder + L"\\Pivora Profile 1.lnk");
            ASSERT_TRUE(link.has_value()) << "no shortcut in the folder chosen";
            EXPECT_EQ(link->arguments, L"-p1");
            ::DeleteFileW((folder + L"\\Pivora Profile 1.lnk").c_str());
        }
        EXPECT_TRUE(ComesToTheFront(dialog));
        PressKeys({VK_ESCAPE});
        ASSERT_TRUE(settings.Ended(kProgramTimeoutMs)) << "Settings stayed";
        for (const wchar_t* folder : {L"", L"\\Programs", L"\\Programs\\Games",
                                      L"\\Programs\\Games\\Cards", L"\\Programs\\Office"})
            EXPECT_EQ(::GetFileAttributesW(
                          (startMenu + folder + L"\\Pivora Profile 1.lnk").c_str()),
                      INVALID_FILE_ATTRIBUTES)
                << "a shortcut that was not asked for, below the Start menu: " << folder;
    }
}

// F1 is the left soft key: the "Menu" pop-up.
TEST_F(ProgramButtonsTest, F1OpensTheMenu)
{
    const SettingsProgram settings;
    const HWND dialog = settings.Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ComesToTheFront(dialog));
    ASSERT_TRUE(PressKey(VK_F1));
    const HWND popup = WaitForWindow([&] {
        return FindProcessWindow(settings.Id(), [](HWND window) {
            wchar_t className[16] = L"";
            ::GetClassNameW(window, className, 16);
            return std::wstring(className) == L"#32768";
        });
    });
    ASSERT_NE(popup, nullptr) << "F1 opened no menu";
    ASSERT_TRUE(PressKey(VK_ESCAPE));
    ASSERT_TRUE(WaitUntil([popup] { return !::IsWindowVisible(popup); }));
    ASSERT_TRUE(PressKey(VK_F2));
    EXPECT_TRUE(settings.Ended(kProgramTimeoutMs)) << "F2 did not close Settings";
}

// A second start that would show a window brings the running Pivora's front
// window forward and ends without one; a switch still runs.
TEST_F(ProgramButtonsTest, SecondStartBringsTheRunningPivoraForward)
{
    const struct {
        const char* what;
        const wchar_t* first;
        bool aboutBox;  // the first shows its About box
        const wchar_t* second;
    } cases[] = {
        {"Settings, then the bar", L"-p0", false, L""},
        {"Settings with its About box, then Settings", L"-p0", true, L"-p0"},
        {"the bar, then another argument", L"", false, L"-p7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Process first(PivoraCommandLine(c.first));
        first.Resume();
        HWND front = WaitForProcessWindow(first.Id(), *c.first ? L"Settings" : L"Pivora");
        ASSERT_NE(front, nullptr);
        if (c.aboutBox) {
            ::PostMessageW(front, WM_COMMAND, MAKEWPARAM(ID_ABOUT, 0), 0);
            front = WaitForProcessWindow(first.Id(), L"Pivora");
            ASSERT_NE(front, nullptr) << "no About box";
        }
        ASSERT_TRUE(ComesToTheFront(front));
        // Something else takes the front meanwhile from Settings; the open
        // bar would end on that.
        HWND other = nullptr;
        if (*c.first) {
            other = ::CreateWindowExW(0, L"STATIC", L"Other", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40,
                                      nullptr, nullptr, nullptr, nullptr);
            ASSERT_TRUE(BringToTheFront(other));
        }
        Process second(PivoraCommandLine(c.second));
        VisibleWindowWatch watch(second.Id());
        second.Resume();
        ASSERT_TRUE(second.Ended(kProgramTimeoutMs)) << "the second Pivora stayed";
        EXPECT_EQ(second.ExitCode(), 0u);
        EXPECT_FALSE(watch.Stop()) << "the second Pivora showed " << watch.Title();
        EXPECT_TRUE(ComesToTheFront(front)) << "the running Pivora did not come forward";
        EXPECT_FALSE(first.Ended(0));
        if (other)
            ::DestroyWindow(other);
        if (c.aboutBox)
            CloseMessageBox(front);
    }
}

TEST_F(ProgramButtonsTest, SwitchRunsBesideTheRunningPivora)
{
    const SettingsProgram settings;
    ASSERT_NE(settings.Dialog(), nullptr);
    Process pivora(PivoraCommandLine(L"-p2"));
    pivora.Resume();
    ASSERT_TRUE(pivora.Ended(kProgramTimeoutMs));
    EXPECT_EQ(Enabled(), (std::vector<std::optional<DWORD>>{0, 1, 0}));
    EXPECT_FALSE(settings.Ended(0));
}

// Another program with Pivora's title and window class, or holding its
// instance name as a mutex or as another kind of object, is never taken for
// the running Pivora: its window is not brought forward, and without a real
// Pivora running the start shows its bar.
TEST_F(ProgramButtonsTest, AnotherProgramIsNeverTakenForTheRunningPivora)
{
    for (const wchar_t* impostorMode : {L"window", L"mutex", L"event"}) {
        SCOPED_TRACE(impostorMode);
        Process impostor(CommandLine(HostPath(IMPOSTOR_EXE), impostorMode));
        impostor.Resume();
        const HWND lookalike = WaitForProcessWindow(impostor.Id(), L"Pivora");
        ASSERT_NE(lookalike, nullptr);

        {
            Process pivora(PivoraCommandLine(L""));
            pivora.Resume();
            const HWND bar = WaitForProcessWindow(pivora.Id(), L"Pivora");
            ASSERT_NE(bar, nullptr) << "the lookalike kept Pivora from starting";
            EXPECT_TRUE(ComesToTheFront(bar));
            PressKey(VK_ESCAPE);
            ASSERT_TRUE(pivora.Ended(kProgramTimeoutMs));
        }

        const SettingsProgram settings;
        const HWND dialog = settings.Dialog();
        ASSERT_NE(dialog, nullptr);
        ::SetForegroundWindow(lookalike);
        Process second(PivoraCommandLine(L""));
        second.Resume();
        ASSERT_TRUE(second.Ended(kProgramTimeoutMs));
        EXPECT_TRUE(ComesToTheFront(dialog)) << "the running Pivora did not come forward";
        EXPECT_NE(::GetForegroundWindow(), lookalike);
    }
}

// A Today screen set up by hand on the device's own page: Tasks, Calendar
// and Notes shown in this order (Notes has no "Order"), Date and Messaging
// not shown, Messaging with an "Order" of text. No profile is on. In
// Settings the rows read Calendar, Date, Messaging, Notes, Tasks.
const DeviceSeed kTodayDevice = {
    {{L"Calendar", 1, 2}, {L"Tasks", 1, 0}, {L"Notes", 1}, {L"Date", 0, 1}, {L"Messaging", 0}},
    {{L"Date", L"Messaging"}, {}, {L"Date"}},
};

// Every item's "Order" as the registry holds it, byte for byte.
std::vector<std::pair<DWORD, std::wstring>> OrderValues()
{
    std::vector<std::pair<DWORD, std::wstring>> values;
    for (const DeviceItem& item : kTodayDevice.items) {
        const StoredValue value = ReadValue(HKEY_LOCAL_MACHINE, DeviceItemPath(item.name), L"Order");
        values.emplace_back(value.type, value.text + L"/" + std::to_wstring(value.bytes));
    }
    return values;
}

// Settings (-p0) from its opening to its closing: `edit` works the open
// dialog, then Save Settings is chosen and its message answered.
void EditAndSave(int selected, const std::function<void(HWND dialog)>& edit)
{
    const SettingsProgram settings;
    const HWND dialog = settings.Dialog();
    ASSERT_NE(dialog, nullptr) << "Settings did not open";
    EXPECT_EQ(::SendDlgItemMessageW(dialog, IDC_SETTINGS_PROFILE, CB_GETCURSEL, 0, 0), selected)
        << "Settings opens on the profile that is on, profile 1 when none is";
    edit(dialog);
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_SAVE_SETTINGS, 0), 0);
    const HWND box = WaitForProcessWindow(settings.Id(), L"Pivora");
    ASSERT_NE(box, nullptr) << "no message after the save";
    EXPECT_EQ(MessageBoxText(box), L"Profiles have been saved");
    CloseMessageBox(box);
    ASSERT_TRUE(WaitUntil([box] { return !::IsWindow(box); }));
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    ASSERT_TRUE(settings.Ended(kProgramTimeoutMs)) << "Settings asked or stayed after a save";
}

// The Today screen taken as profile 3 and saved; profile 1 switched to over
// it; profile 3 switched to again shows the same items in the same order.
// A save of the profile that is on switches to it once; the bar marks it.
TEST_F(ProgramButtonsTest, ATodayScreenTakenInSettingsComesBackInItsOrder)
{
    SeedFreshDevice(kTodayDevice);
    SetString(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Messaging"), L"Order", L"first");
    const std::vector<std::optional<DWORD>> enabledBefore = {1, 1, 1, 0, 0};
    const auto orders = OrderValues();
    TodayScreen today;
    ASSERT_EQ(today.Lines(), std::vector<std::wstring>{L"load\tTasks\tCalendar\tNotes"});

    EditAndSave(0, [](HWND dialog) {
        ChooseComboEntry(dialog, IDC_SETTINGS_PROFILE, 2);
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_USE_TODAY_SCREEN, 0), 0);
    });
    EXPECT_EQ(StoredProfile(2), (ProfileNames{L"Tasks", L"Calendar", L"Notes"}));
    EXPECT_TRUE(StoredProfileKeepsOrder(2));
    EXPECT_FALSE(StoredProfileKeepsOrder(0));
    EXPECT_TRUE(today.Refreshes().empty()) << "a save of a profile that was not on switches nothing";
    std::vector<std::optional<DWORD>> enabled;
    for (const DeviceItem& item : kTodayDevice.items)
        enabled.push_back(ItemEnabled(item.name));
    EXPECT_EQ(enabled, enabledBefore);
    EXPECT_EQ(OrderValues(), orders);

    RunPivora(L"-p1");
    EXPECT_EQ(OrderValues(), orders) << "a profile without the mark leaves every Order as it was";
    RunPivora(L"-p3");
    EXPECT_EQ(today.Refreshes(), (std::vector<std::wstring>{L"refresh\tDate\tMessaging",
                                                            L"refresh\tTasks\tCalendar\tNotes"}));

    // Profile 3 is on: Settings opens on it, and the save of a check added
    // (Date, the second row) keeps its order, the new name last, and switches
    // the Today screen to it once.
    EditAndSave(2, [](HWND dialog) {
        ASSERT_TRUE(ComesToTheFront(dialog));
        PressKeys({VK_TAB});
        ASSERT_TRUE(WaitUntil([dialog] { return FocusedControl(dialog) == IDC_SETTINGS_ITEMS; }));
        PressKeys({VK_HOME, VK_DOWN, VK_RETURN});
        const HWND list = ::GetDlgItem(dialog, IDC_SETTINGS_ITEMS);
        ASSERT_TRUE(WaitUntil([list] { return RowIsChecked(list, 1); })) << "Date was not checked";
    });
    EXPECT_EQ(StoredProfile(2), (ProfileNames{L"Tasks", L"Calendar", L"Notes", L"Date"}));
    EXPECT_EQ(today.Refreshes().size(), 3u) << "one refresh for the save";
    EXPECT_EQ(today.Refreshes().back(), L"refresh\tTasks\tCalendar\tNotes\tDate");

    Process bar(PivoraCommandLine(L""));
    bar.Resume();
    const HWND barWindow = WaitForProcessWindow(bar.Id(), L"Pivora");
    ASSERT_NE(barWindow, nullptr) << "the bar did not appear";
    ASSERT_TRUE(ComesToTheFront(barWindow));
    EXPECT_TRUE(WaitUntil(
        [barWindow] { return FocusedControl(barWindow) == IDC_PROFILE_BAR_PROFILE_3; }))
        << "the bar does not mark profile 3 as the one on";
    PressKeys({VK_ESCAPE});
    ASSERT_TRUE(bar.Ended(kProgramTimeoutMs));

    // An item that is gone when the switch comes is passed over; the others
    // keep their order.
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Calendar").c_str());
    RunPivora(L"-p1");
    RunPivora(L"-p3");
    EXPECT_EQ(today.Refreshes().back(), L"refresh\tTasks\tNotes\tDate");
    EXPECT_EQ(ItemOrder(L"Tasks"), 0u);
    EXPECT_EQ(ItemOrder(L"Notes"), 1u);
    EXPECT_EQ(ItemOrder(L"Date"), 2u);
}

// A Today screen set up by hand (items on that no profile names, an "Order"
// of text, one without any) survives a shortcut's switch to a profile that
// keeps an order: "Undo Last Switch", chosen in Settings by its keys, brings
// back every "Enabled" and "Order" byte for byte, with one refresh; the
// bar's 0 then brings the profile back, and 0 once more the screen set up by
// hand again.
TEST_F(ProgramButtonsTest, AScreenSetUpByHandComesBackAfterAShortcutsSwitch)
{
    SeedFreshDevice(kTodayDevice);
    SetString(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Messaging"), L"Order", L"first");
    AddTodayItem(DeviceItem{L"Weather", 1, 5});
    MarkProfileKeepsOrder(0);
    const auto screen = [] { return ReadTree(HKEY_LOCAL_MACHINE, kDeviceItemsKey); };
    const RegistryTree byHand = screen();
    TodayScreen today;
    RunPivora(L"-p1");
    const RegistryTree profile1 = screen();
    ASSERT_NE(profile1, byHand);
    EXPECT_EQ(today.Refreshes(), std::vector<std::wstring>{L"refresh\tDate\tMessaging"});

    {
        const SettingsProgram settings;
        const HWND dialog = settings.Dialog();
        ASSERT_NE(dialog, nullptr) << "Settings did not open";
        ASSERT_TRUE(ComesToTheFront(dialog));
        std::vector<Key> keys{{VK_F1}};
        keys.insert(keys.end(), DownsToMenuItem(ID_UNDO_SWITCH), Key{VK_DOWN});
        keys.push_back({VK_RETURN});
        PressButtons(keys);
        ASSERT_TRUE(WaitUntil([&] { return today.Refreshes().size() == 2; }, kProgramTimeoutMs))
            << "the undo did not refresh the Today screen";
        EXPECT_EQ(screen(), byHand);
        ASSERT_TRUE(ComesToTheFront(dialog));
        PressKeys({VK_F2});
        ASSERT_TRUE(settings.Ended(kProgramTimeoutMs)) << "Settings stayed";
    }

    for (const RegistryTree* expected : {&profile1, &byHand}) {
        Process pivora(PivoraCommandLine(L""));
        pivora.Resume();
        const HWND bar = WaitForProcessWindow(pivora.Id(), L"Pivora");
        ASSERT_NE(bar, nullptr) << "the bar did not appear";
        ASSERT_TRUE(ComesToTheFront(bar));
        PressKeys({'0'});
        ASSERT_TRUE(pivora.Ended(kProgramTimeoutMs)) << "the bar stayed";
        EXPECT_EQ(pivora.ExitCode(), 0u);
        EXPECT_EQ(screen(), *expected);
    }
    EXPECT_EQ(today.Refreshes(),
              (std::vector<std::wstring>{L"refresh\tDate\tMessaging",
                                         L"refresh\tTasks\tCalendar\tWeather\tNotes",
                                         L"refresh\tDate\tMessaging",
                                         L"refresh\tTasks\tCalendar\tWeather\tNotes"}))
        << "one refresh for each switch and undo";
}

} // namespace
