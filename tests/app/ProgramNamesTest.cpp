// The whole program with named and ordered profiles, worked as a device is
// held in one hand (real keys through the system's input queue) and by the
// stylus (taps as their messages), on the real keys of the prefix's registry
// (saved and put back by each test), beside the Today-screen stand-in, with
// real shortcut files.

#include "tests/support/ProgramRun.h"

#include "res/resource.h"
#include "tests/support/Device.h"
#include "tests/support/HostPaths.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/ShellLinks.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::wstring>;

// Tasks is on, which is profile 1. Profile 2 was checked by hand: Calendar,
// Messaging and Date, in the rows' order, without an order of its own. The
// Today screen shows items with an "Order" by that value, then the others.
const DeviceSeed kDevice = {
    {{L"Calendar", 0, 2}, {L"Date", 0, 0}, {L"Messaging", 0, 1}, {L"Tasks", 1, 3}},
    {{L"Tasks"}, {L"Calendar", L"Date", L"Messaging"}, {L"Date"}},
};

std::wstring ProgramsFolder()
{
    wchar_t folder[MAX_PATH] = L"";
    ::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_PROGRAMS, FALSE);
    return folder;
}

// A window's text as it answers WM_GETTEXT: a control of another process
// keeps its text itself.
std::wstring WindowText(HWND window)
{
    wchar_t text[256] = L"";
    ::SendMessageW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
    return text;
}

// The profile selector's entry of the other process, as it reads.
std::wstring SelectorEntry(HWND settings, int index)
{
    const HWND selector = ::GetDlgItem(settings, IDC_SETTINGS_PROFILE);
    wchar_t text[128] = L"";
    if (::SendMessageW(selector, CB_GETLBTEXTLEN, index, 0) >= 128)
        return L"(too long)";
    ::SendMessageW(selector, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

// Item Order's entries in the other process, in order.
Names ListedItems(HWND order)
{
    const HWND list = ::GetDlgItem(order, IDC_ITEM_ORDER_LIST);
    Names items;
    const int count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int at = 0; at < count; ++at) {
        wchar_t text[128] = L"";
        if (::SendMessageW(list, LB_GETTEXTLEN, at, 0) < 128)
            ::SendMessageW(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

// F1 opens "Menu"; the Downs and Enter choose the item for command.
void ChooseMenuItemByKeys(UINT command)
{
    PressKeys({VK_F1});
    for (int down = DownsToMenuItem(command); down > 0; --down)
        PressKeys({VK_DOWN});
    PressKeys({VK_RETURN});
}

void TypeText(const std::wstring& text)
{
    for (const wchar_t c : text) {
        const SHORT key = ::VkKeyScanW(c);
        ASSERT_NE(key, -1);
        ASSERT_TRUE(PressKey(LOBYTE(key), (HIBYTE(key) & 1) != 0));
    }
}

// The tooltip that a process shows, by its text; empty when none shows.
std::wstring ShownToolTip(DWORD processId)
{
    const HWND tip = FindProcessWindow(processId, [](HWND window) {
        wchar_t name[64] = L"";
        ::GetClassNameW(window, name, 64);
        return ::lstrcmpiW(name, TOOLTIPS_CLASSW) == 0;
    });
    return tip ? WindowText(tip) : L"";
}

// In Settings of another process: Create Shortcut to Profile for the selected
// profile, in the Programs folder; answers the file name that the Save
// Shortcut dialog showed and the message that followed.
std::pair<std::wstring, std::wstring> MakeShortcut(DWORD processId, HWND settings)
{
    ::PostMessageW(settings, WM_COMMAND, MAKEWPARAM(ID_CREATE_SHORTCUT, 0), 0);
    const HWND save = WaitForProcessWindow(processId, L"Save Shortcut");
    if (!save)
        return {L"(no Save Shortcut dialog)", L""};
    const std::wstring fileName = WindowText(::GetDlgItem(save, IDC_SAVE_SHORTCUT_FILE_NAME));
    ChooseComboEntry(save, IDC_SAVE_SHORTCUT_LOCATION, 1);  // "<Programs>"
    ::PostMessageW(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    const HWND box = WaitForProcessWindow(processId, L"Pivora");
    if (!box)
        return {fileName, L"(no message)"};
    const std::wstring message = MessageBoxText(box);
    CloseMessageBox(box);
    WaitUntil([box] { return !::IsWindow(box); });
    return {fileName, message};
}

class ProgramNamesTest : public ::testing::Test {
protected:
    void SetUp() override { SeedFreshDevice(kDevice); }

    SavedDevice m_device;
};

// Profile 2, checked by hand, put in order in Item Order and named in
// Profile Name by keys alone, then saved: switched away from and back to,
// its items come in that order; after a restart Settings shows its name; the
// bar names it for its focused icon; its shortcut is named for it and still
// switches to it.
TEST_F(ProgramNamesTest, AnOrderAndANameSetByKeysHoldThroughSwitchesRestartsAndShortcuts)
{
    TodayScreen today;
    const std::wstring shortcut = ProgramsFolder() + L"\\Pivora Work.lnk";
    ::DeleteFileW(shortcut.c_str());
    const RemovedAtEnd removed(shortcut);
    const Names stored = StoredProfile(1);
    {
        const SettingsProgram settings;
        const HWND dialog = settings.Dialog();
        ASSERT_NE(dialog, nullptr) << "Settings did not open";
        ASSERT_TRUE(ComesToTheFront(dialog));
        ChooseComboEntry(dialog, IDC_SETTINGS_PROFILE, 1);

        // Cancel in Item Order changes nothing.
        ChooseMenuItemByKeys(ID_ITEM_ORDER);
        HWND order = WaitForProcessWindow(settings.Id(), L"Item Order");
        ASSERT_NE(order, nullptr) << "Item Order did not open";
        ASSERT_TRUE(ComesToTheFront(order));
        PressKeys({VK_F2, VK_ESCAPE});
        ASSERT_TRUE(WaitUntil([order] { return !::IsWindow(order); }));

        // Calendar, Date, Messaging becomes Date, Messaging, Calendar: F2
        // moves Calendar down, End selects Messaging, F1 moves it up.
        ChooseMenuItemByKeys(ID_ITEM_ORDER);
        order = WaitForProcessWindow(settings.Id(), L"Item Order");
        ASSERT_NE(order, nullptr) << "Item Order did not open again";
        ASSERT_TRUE(ComesToTheFront(order));
        ASSERT_TRUE(
            WaitUntil([order] { return FocusedControl(order) == IDC_ITEM_ORDER_LIST; }));
        PressKeys({VK_F2, VK_END, VK_F1, VK_RETURN});
        ASSERT_TRUE(WaitUntil([order] { return !::IsWindow(order); }));

        // Close now asks; Cancel stays.
        ASSERT_TRUE(ComesToTheFront(dialog));
        PressKeys({VK_F2});
        const HWND question = WaitForProcessWindow(settings.Id(), L"Pivora");
        ASSERT_NE(question, nullptr) << "Close did not ask about the order";
        EXPECT_EQ(MessageBoxText(question), L"Save changes to the profiles?");
        PressMessageBoxButton(question, IDCANCEL);
        ASSERT_TRUE(WaitUntil([question] { return !::IsWindow(question); }));
        EXPECT_EQ(StoredProfile(1), stored) << "nothing is stored before Save";

        ASSERT_TRUE(ComesToTheFront(dialog));
        ChooseMenuItemByKeys(ID_RENAME_PROFILE);
        const HWND rename = WaitForProcessWindow(settings.Id(), L"Profile Name");
        ASSERT_NE(rename, nullptr) << "Profile Name did not open";
        ASSERT_TRUE(ComesToTheFront(rename));
        ASSERT_TRUE(
            WaitUntil([rename] { return FocusedControl(rename) == IDC_PROFILE_NAME_EDIT; }));
        TypeText(L"Work");
        ASSERT_TRUE(WaitUntil(
            [rename] { return WindowText(::GetDlgItem(rename, IDC_PROFILE_NAME_EDIT)) == L"Work"; }));
        PressKeys({VK_RETURN});
        ASSERT_TRUE(WaitUntil([rename] { return !::IsWindow(rename); }));
        EXPECT_EQ(SelectorEntry(dialog, 1), L"2  Work");

        ASSERT_TRUE(ComesToTheFront(dialog));
        ChooseMenuItemByKeys(ID_SAVE_SETTINGS);
        const HWND saved = WaitForProcessWindow(settings.Id(), L"Pivora");
        ASSERT_NE(saved, nullptr) << "no message after the save";
        EXPECT_EQ(MessageBoxText(saved), L"Profiles have been saved");
        CloseMessageBox(saved);
        ASSERT_TRUE(WaitUntil([saved] { return !::IsWindow(saved); }));
        ASSERT_TRUE(ComesToTheFront(dialog));
        PressKeys({VK_F2});
        ASSERT_TRUE(settings.Ended(kProgramTimeoutMs)) << "Settings asked or stayed after a save";
    }
    EXPECT_EQ(StoredProfile(1), (Names{L"Date", L"Messaging", L"Calendar"}));
    EXPECT_TRUE(StoredProfileKeepsOrder(1));
    EXPECT_EQ(StoredProfileName(1), L"Work");
    EXPECT_FALSE(StoredProfileName(0));
    EXPECT_FALSE(StoredProfileKeepsOrder(0));

    RunPivora(L"-p3");
    RunPivora(L"-p2");
    EXPECT_EQ(today.Refreshes().back(), L"refresh\tDate\tMessaging\tCalendar");
    EXPECT_EQ(ItemOrder(L"Date"), 0u);
    EXPECT_EQ(ItemOrder(L"Messaging"), 1u);
    EXPECT_EQ(ItemOrder(L"Calendar"), 2u);

    // Profile 2 is on: the bar starts with the focus on it and names it.
    {
        Process bar(PivoraCommandLine(L""));
        bar.Resume();
        const HWND barWindow = WaitForProcessWindow(bar.Id(), L"Pivora");
        ASSERT_NE(barWindow, nullptr) << "the bar did not appear";
        ASSERT_TRUE(ComesToTheFront(barWindow));
        EXPECT_TRUE(WaitUntil(
            [barWindow] { return FocusedControl(barWindow) == IDC_PROFILE_BAR_PROFILE_2; }));
        EXPECT_TRUE(WaitUntil([&bar] { return ShownToolTip(bar.Id()) == L"Work"; }))
            << "the bar shows " << testing::PrintToString(ShownToolTip(bar.Id()));
        PressKeys({VK_LEFT});
        EXPECT_TRUE(WaitUntil([&bar] { return ShownToolTip(bar.Id()).empty(); }))
            << "profile 1 has no name";
        PressKeys({VK_ESCAPE});
        ASSERT_TRUE(bar.Ended(kProgramTimeoutMs));
    }

    // After a restart Settings shows the name and Item Order the order; the
    // shortcut is named for the profile.
    {
        const SettingsProgram settings;
        const HWND dialog = settings.Dialog();
        ASSERT_NE(dialog, nullptr) << "Settings did not open";
        EXPECT_EQ(::SendDlgItemMessageW(dialog, IDC_SETTINGS_PROFILE, CB_GETCURSEL, 0, 0), 1)
            << "Settings opens on profile 2, which is on";
        EXPECT_EQ(SelectorEntry(dialog, 0), L"Profile 1");
        EXPECT_EQ(SelectorEntry(dialog, 1), L"2  Work");
        EXPECT_EQ(SelectorEntry(dialog, 2), L"Profile 3");
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_ITEM_ORDER, 0), 0);
        const HWND order = WaitForProcessWindow(settings.Id(), L"Item Order");
        ASSERT_NE(order, nullptr) << "Item Order did not open";
        EXPECT_EQ(ListedItems(order), (Names{L"Date", L"Messaging", L"Calendar"}));
        ::PostMessageW(order, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        ASSERT_TRUE(WaitUntil([order] { return !::IsWindow(order); }));
        const auto [fileName, message] = MakeShortcut(settings.Id(), dialog);
        EXPECT_EQ(fileName, L"Pivora Work.lnk");
        EXPECT_EQ(message, L"Shortcut created successfully.");
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        ASSERT_TRUE(settings.Ended(kProgramTimeoutMs));
    }
    const std::optional<ShellLinkContent> link = ReadShellLink(shortcut);
    ASSERT_TRUE(link) << "no shell link was written";
    EXPECT_EQ(link->arguments, L"-p2");

    RunPivora(L"-p1");
    SHELLEXECUTEINFOW open{};
    open.cbSize = sizeof open;
    open.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    open.lpFile = shortcut.c_str();
    open.nShow = SW_SHOWNORMAL;
    const size_t refreshes = today.Refreshes().size();
    ASSERT_TRUE(::ShellExecuteExW(&open)) << "the shell cannot open the shortcut";
    if (open.hProcess)
        ::CloseHandle(open.hProcess);
    EXPECT_TRUE(WaitUntil([&] { return today.Refreshes().size() > refreshes; }, kProgramTimeoutMs))
        << "the shortcut did not switch";
    EXPECT_TRUE(WaitUntil([] { return !ProgramIsRunning(L"pivora.exe"); }, kProgramTimeoutMs));
    EXPECT_EQ(today.Refreshes().back(), L"refresh\tDate\tMessaging\tCalendar");
}

// Whatever a registry script stored as profile 1's name shows as a name,
// cut, or as none, and its shortcut is a valid file named for what shows; a
// store without names shows and saves as it always did.
TEST_F(ProgramNamesTest, AStoredNameOfAnyKindShowsSafelyAndMakesAValidShortcut)
{
    const std::wstring tenThousand(10000, L'N');
    const std::wstring cut(32, L'N');
    const struct {
        const char* what;
        std::function<void()> store;
        std::wstring entry;
        std::wstring fileName;
    } cases[] = {
        {"no name", [] {}, L"Profile 1", L"Pivora Profile 1.lnk"},
        {"a DWORD", [] { SetDword(HKEY_CURRENT_USER, DeviceProfilePath(0), L"Name", 5); },
         L"Profile 1", L"Pivora Profile 1.lnk"},
        {"10,000 characters", [&] { StoreProfileName(0, tenThousand); }, L"1  " + cut,
         L"Pivora " + cut + L".lnk"},
        {"control characters", [] { StoreProfileName(0, L"Car\r\nHome\t"); }, L"1  Car",
         L"Pivora Car.lnk"},
        {"empty", [] { StoreProfileName(0, L""); }, L"Profile 1", L"Pivora Profile 1.lnk"},
        {"only blanks", [] { StoreProfileName(0, L"   "); }, L"Profile 1", L"Pivora Profile 1.lnk"},
        {"what a file name cannot hold", [] { StoreProfileName(0, L"a\\b/c:d*e?f\"g<h>i|j"); },
         L"1  a\\b/c:d*e?f\"g<h>i|j", L"Pivora a b c d e f g h i j.lnk"},
        {"nothing but that", [] { StoreProfileName(0, L"\\/:*?\"<>|"); }, L"1  \\/:*?\"<>|",
         L"Pivora Profile 1.lnk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeedFreshDevice(kDevice);
        c.store();
        const std::wstring shortcut = ProgramsFolder() + L"\\" + c.fileName;
        ::DeleteFileW(shortcut.c_str());
        const RemovedAtEnd removed(shortcut);
        {
            const SettingsProgram settings;
            const HWND dialog = settings.Dialog();
            ASSERT_NE(dialog, nullptr) << "Settings did not open";
            EXPECT_EQ(SelectorEntry(dialog, 0), c.entry);
            EXPECT_EQ(SelectorEntry(dialog, 1), L"Profile 2");
            const auto [fileName, message] = MakeShortcut(settings.Id(), dialog);
            EXPECT_EQ(fileName, c.fileName);
            EXPECT_EQ(message, L"Shortcut created successfully.");
            ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
            ASSERT_TRUE(settings.Ended(kProgramTimeoutMs)) << "Close asked: showing is no change";
        }
        const std::optional<ShellLinkContent> link = ReadShellLink(shortcut);
        ASSERT_TRUE(link) << "no shell link at " << testing::PrintToString(shortcut);
        EXPECT_EQ(link->arguments, L"-p1");
        EXPECT_EQ(CompareStringOrdinal(link->program.c_str(), -1, HostPath(PIVORA_EXE).c_str(), -1,
                                       TRUE),
                  CSTR_EQUAL);
    }

    // The store without names or marks, switched: no Order is written, and
    // the store holds neither afterwards.
    SeedFreshDevice(kDevice);
    RunPivora(L"-p2");
    for (size_t at = 0; at < kDevice.items.size(); ++at)
        EXPECT_EQ(ItemOrder(kDevice.items[at].name), kDevice.items[at].order)
            << "a profile without the mark writes no Order";
    for (int index = 0; index < 3; ++index) {
        EXPECT_FALSE(StoredProfileName(index));
        EXPECT_FALSE(StoredProfileKeepsOrder(index));
    }
}

} // namespace
