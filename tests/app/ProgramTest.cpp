// The whole program, started the way a shortcut or a user starts it: pivora.exe
// in a process of its own, beside the Today-screen stand-in. A child process
// does not inherit a redirected registry root, so these tests use the real
// keys of the prefix; each test saves the two keys that it changes and puts
// them back afterwards, which is why the tests run alone.

#include "tests/support/ProgramRun.h"

#include "app/SwitcherApp.h"
#include "engine/ProfileLock.h"
#include "res/resource.h"
#include "tests/support/Device.h"
#include "tests/support/HostPaths.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/ShellLinks.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The device of these tests. The Today screen shows items with an "Order"
// by that value, then the others by name. Profile 2 names an item that is
// not installed; profile 3 one of the quoted name.
const DeviceSeed kDevice = {
    {
        {L"Calendar", 1, 2}, {L"Date", 1, 0}, {L"Tasks", 0, 1},
        {L"Pocket MSN", 1}, {L"Notes", 0}, {L"\"Internet Calling\"", 0, 3},
    },
    {
        {L"Tasks"},
        {L"Pocket MSN", L"Tasks", L"Date", L"Missing"},
        {L"Notes", L"\"Internet Calling\"", L"Calendar"},
    },
};

std::map<std::wstring, std::optional<DWORD>> EnabledValues()
{
    std::map<std::wstring, std::optional<DWORD>> values;
    for (const DeviceItem& item : kDevice.items)
        values[item.name] = ItemEnabled(item.name);
    return values;
}

std::map<std::wstring, std::optional<DWORD>> SeededValues()
{
    std::map<std::wstring, std::optional<DWORD>> values;
    for (const DeviceItem& item : kDevice.items)
        values[item.name] = item.enabled;
    return values;
}

// The Enabled values after a switch to the profile at index: 1 for the items
// that it names, 0 for all others.
std::map<std::wstring, std::optional<DWORD>> ValuesOfProfile(int index)
{
    std::map<std::wstring, std::optional<DWORD>> values;
    for (const DeviceItem& item : kDevice.items) {
        DWORD enabled = 0;
        for (const std::wstring& name : kDevice.profiles[index])
            if (name == item.name)
                enabled = 1;
        values[item.name] = enabled;
    }
    return values;
}

std::wstring ProgramsFolder()
{
    wchar_t folder[MAX_PATH] = L"";
    ::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_PROGRAMS, FALSE);
    return folder;
}

class ProgramTest : public ::testing::Test {
protected:
    SavedDevice m_device;
};

TEST_F(ProgramTest, ProfileArgumentSwitchesAndEndsWithoutAWindow)
{
    const struct {
        const wchar_t* arguments;
        int index;
        const wchar_t* shown;  // the refresh line of the Today screen
    } cases[] = {
        {L"-p2", 1, L"refresh\tDate\tTasks\tPocket MSN"},
        {L" \t-p3\t ", 2, L"refresh\tCalendar\t\"Internet Calling\"\tNotes"},
        {L"-p1", 0, L"refresh\tTasks"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(L"arguments [" + std::wstring(test.arguments) + L"]");
        SeedDevice(kDevice);
        TodayScreen today;
        Process pivora(PivoraCommandLine(test.arguments));
        VisibleWindowWatch watch(pivora.Id());
        pivora.Resume();

        ASSERT_TRUE(pivora.Ended(kProgramTimeoutMs)) << "pivora.exe did not end";
        EXPECT_EQ(pivora.ExitCode(), 0u);
        EXPECT_FALSE(watch.Stop()) << "a window of pivora.exe became visible: " << watch.Title();
        EXPECT_EQ(EnabledValues(), ValuesOfProfile(test.index));
        // The broadcast is sent and answered before pivora.exe ends, so its line is there now.
        EXPECT_EQ(today.Refreshes(), std::vector<std::wstring>{test.shown})
            << "the Today screen should have been refreshed once, after the writes";
    }
}

TEST_F(ProgramTest, OtherArgumentsShowTheBarWhichEndsOnLosingActivation)
{
    for (const wchar_t* arguments : {L"", L"-p4", L"p2", L"-p2 -p1", L"-p"}) {
        SCOPED_TRACE(L"arguments [" + std::wstring(arguments) + L"]");
        SeedDevice(kDevice);
        TodayScreen today;
        Process pivora(PivoraCommandLine(arguments));
        pivora.Resume();

        HWND bar = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (bar = FindProcessWindow(pivora.Id())) != nullptr; },
                              kProgramTimeoutMs))
            << "the bar did not appear";
        wchar_t title[64] = L"";
        ::GetWindowTextW(bar, title, 64);
        EXPECT_STREQ(title, L"Pivora");
        ASSERT_TRUE(ComesToTheFront(bar));

        // The user taps the Today screen beside the bar, which then loses the activation.
        RECT screen{};
        ::GetWindowRect(today.Window(), &screen);
        ASSERT_TRUE(TapScreen({screen.left + 5, screen.bottom - 5}));
        ASSERT_TRUE(pivora.Ended(kProgramTimeoutMs)) << "the bar stayed after losing activation";
        EXPECT_EQ(pivora.ExitCode(), 0u);
        EXPECT_EQ(EnabledValues(), SeededValues());
        EXPECT_TRUE(today.Refreshes().empty());
    }
}

// The user opens Settings, chooses Profile 2, makes its shortcut in the
// Programs folder and closes Settings; the shortcut, opened through the host's
// shell as a launcher opens it, then switches the Today screen to profile 2
// without showing a window.
TEST_F(ProgramTest, ShortcutMadeInSettingsSwitchesToItsProfile)
{
    SeedDevice(kDevice);
    const std::wstring shortcut = ProgramsFolder() + L"\\Pivora Profile 2.lnk";
    ::DeleteFileW(shortcut.c_str());
    const RemovedAtEnd removed(shortcut);
    TodayScreen today;
    {
        const SettingsProgram settings;
        const HWND dialog = settings.Dialog();
        ASSERT_NE(dialog, nullptr) << "Settings did not open";
        ChooseComboEntry(dialog, IDC_SETTINGS_PROFILE, 1);
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_CREATE_SHORTCUT, 0), 0);

        const HWND save = WaitForProcessWindow(settings.Id(), L"Save Shortcut");
        ASSERT_NE(save, nullptr) << "the Save Shortcut dialog did not open";
        ChooseComboEntry(save, IDC_SAVE_SHORTCUT_LOCATION, 1);  // "<Programs>"
        ::PostMessageW(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);

        const HWND box = WaitForProcessWindow(settings.Id(), L"Pivora");
        ASSERT_NE(box, nullptr) << "no message after the shortcut was made";
        EXPECT_EQ(MessageBoxText(box), L"Shortcut created successfully.");
        CloseMessageBox(box);
        ASSERT_TRUE(WaitUntil([box] { return !::IsWindow(box); }));
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        ASSERT_TRUE(settings.Ended(kProgramTimeoutMs)) << "pivora.exe -p0 did not end";
        EXPECT_EQ(settings.ExitCode(), 0u);
        EXPECT_EQ(EnabledValues(), SeededValues()) << "closing Settings switched a profile";
    }

    const std::optional<ShellLinkContent> link = ReadShellLink(shortcut);
    ASSERT_TRUE(link) << "no shell link was written";
    EXPECT_EQ(CompareStringOrdinal(link->program.c_str(), -1, HostPath(PIVORA_EXE).c_str(), -1,
                                   TRUE),
              CSTR_EQUAL)
        << "the shortcut starts " << testing::PrintToString(link->program);
    EXPECT_EQ(link->arguments, L"-p2");

    // Wine's shell starts a link's program through a launcher of its own and
    // hands back no process of it: the test waits for the refresh, then for
    // pivora.exe to end. A window that any other process shows meanwhile counts.
    DWORD todayId = 0;
    ::GetWindowThreadProcessId(today.Window(), &todayId);
    VisibleWindowWatch watch(
        [todayId] { return FindOtherProcessesWindow({todayId, ::GetCurrentProcessId()}); });
    SHELLEXECUTEINFOW open{};
    open.cbSize = sizeof open;
    open.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    open.lpFile = shortcut.c_str();
    open.nShow = SW_SHOWNORMAL;
    ASSERT_TRUE(::ShellExecuteExW(&open)) << "the shell cannot open the shortcut, error "
                                          << ::GetLastError();
    if (open.hProcess)
        ::CloseHandle(open.hProcess);
    EXPECT_TRUE(WaitUntil([&] { return !today.Refreshes().empty(); }, kProgramTimeoutMs))
        << "the Today screen was never refreshed";
    EXPECT_TRUE(WaitUntil([] { return !ProgramIsRunning(L"pivora.exe"); }, kProgramTimeoutMs))
        << "the shortcut's pivora.exe did not end";
    EXPECT_FALSE(watch.Stop()) << "a window became visible: " << watch.Title();
    EXPECT_EQ(EnabledValues(), ValuesOfProfile(1));
    EXPECT_EQ(today.Refreshes(), std::vector<std::wstring>{L"refresh\tDate\tTasks\tPocket MSN"});
}

// A device with many items, where a switch takes long enough for others to
// start while it writes: 300 items, and profile n names every third item
// from the (n-1)th on.
constexpr int kManyItems = 300;

std::wstring ManyItemName(int at)
{
    std::wstring number = std::to_wstring(at);
    return L"Item " + std::wstring(3 - number.size(), L'0') + number;
}

void SeedManyItems()
{
    DeviceSeed seed;
    seed.profiles.resize(3);
    for (int at = 0; at < kManyItems; ++at) {
        seed.items.push_back({ManyItemName(at), 1});
        seed.profiles[at % 3].push_back(ManyItemName(at));
    }
    SeedDevice(seed);
}

// The items that the Today screen shows, as its log line for a refresh.
std::wstring RefreshLineOfManyItems(const std::vector<DWORD>& enabled)
{
    std::wstring line = L"refresh";
    for (int at = 0; at < kManyItems; ++at)
        if (enabled[at] == 1)
            line += L"\t" + ManyItemName(at);
    return line;
}

std::vector<DWORD> EnabledOfManyItems()
{
    std::vector<DWORD> values;
    for (int at = 0; at < kManyItems; ++at)
        values.push_back(ItemEnabled(ManyItemName(at)).value_or(2));
    return values;
}

std::vector<DWORD> ManyItemsOfProfile(int index)
{
    std::vector<DWORD> values;
    for (int at = 0; at < kManyItems; ++at)
        values.push_back(at % 3 == index ? 1 : 0);
    return values;
}

// Two shortcuts tapped at once, or a script: the switches take turns, each
// that runs refreshes the Today screen after its own writes, and the items
// end up as the profile of the one started last, -p3; one whose turn comes
// after it was started gives way to it.
TEST_F(ProgramTest, SwitchesStartedAtOnceLeaveTheWholeProfileOfTheLastOne)
{
    SeedManyItems();
    TodayScreen today;
    std::vector<std::unique_ptr<Process>> switches;
    for (const wchar_t* arguments : {L"-p1", L"-p2", L"-p3", L"-p1", L"-p2", L"-p3"})
        switches.push_back(std::make_unique<Process>(PivoraCommandLine(arguments)));
    for (const auto& pivora : switches)
        pivora->Resume();
    for (const auto& pivora : switches) {
        ASSERT_TRUE(pivora->Ended(kProgramTimeoutMs * 3)) << "a pivora.exe did not end";
        EXPECT_EQ(pivora->ExitCode(), 0u);
    }

    const std::vector<DWORD> enabled = EnabledOfManyItems();
    int profile = -1;
    for (int index = 0; index < 3; ++index)
        if (enabled == ManyItemsOfProfile(index))
            profile = index;
    ASSERT_NE(profile, -1) << "the items are no profile: "
                           << std::count(enabled.begin(), enabled.end(), 1u) << " of "
                           << kManyItems << " enabled";
    EXPECT_EQ(profile, 2) << "the items are not the profile of the switch started last";

    // Each switch that ran refreshed once, and every refresh showed a whole
    // profile, the last one the items as they are.
    const std::vector<std::wstring> refreshes = today.Refreshes();
    ASSERT_GE(refreshes.size(), 1u);
    ASSERT_LE(refreshes.size(), switches.size());
    for (const std::wstring& refresh : refreshes) {
        bool whole = false;
        for (int index = 0; index < 3; ++index)
            whole = whole || refresh == RefreshLineOfManyItems(ManyItemsOfProfile(index));
        EXPECT_TRUE(whole) << "a refresh showed a mixture of profiles";
    }
    EXPECT_EQ(refreshes.back(), RefreshLineOfManyItems(enabled))
        << "the last refresh is not what the items hold";
}

// Thirty windows of another program that take 10 s each to handle the
// broadcast: the Today screen reloads at once, every slow window hears the
// broadcast once, in its own time, and the program ends once they all have.
TEST_F(ProgramTest, SlowWindowsEachHearTheRefreshOnceAndTheProgramEndsAfterThem)
{
    constexpr int kSlowWindows = 30;
    SeedDevice(kDevice);
    TodayScreen today;
    const SlowWindows slow(kSlowWindows, 10000);

    Process pivora(PivoraCommandLine(L"-p2"));
    pivora.Resume();
    ASSERT_TRUE(pivora.Ended(kProgramTimeoutMs)) << "pivora.exe outlived the slow windows";
    EXPECT_EQ(pivora.ExitCode(), 0u);
    EXPECT_EQ(EnabledValues(), ValuesOfProfile(1));
    EXPECT_EQ(today.Refreshes(), std::vector<std::wstring>{L"refresh\tDate\tTasks\tPocket MSN"});

    std::vector<std::wstring> heard = slow.Heard();
    std::sort(heard.begin(), heard.end());
    std::vector<std::wstring> expected;
    for (int window = 1; window <= kSlowWindows; ++window)
        expected.push_back(L"heard " + std::to_wstring(window));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected);
}

// A window of another program whose thread takes no message for 6 s, from
// just before the switch: the Today screen reloads without waiting for it,
// and the busy window still hears the refresh once, when it is free again,
// before the program ends.
TEST_F(ProgramTest, ABusyWindowHearsTheRefreshOnceWhenItIsFreeAgain)
{
    SeedDevice(kDevice);
    TodayScreen today;
    const SlowWindows busy(1, 0, 6000);

    Process pivora(PivoraCommandLine(L"-p2"));
    pivora.Resume();
    ASSERT_TRUE(WaitUntil([&] { return !today.Refreshes().empty(); }, kProgramTimeoutMs))
        << "the Today screen was never refreshed";
    EXPECT_TRUE(busy.Heard().empty()) << "the busy window was not busy during the switch";
    ASSERT_TRUE(pivora.Ended(kProgramTimeoutMs));
    EXPECT_EQ(pivora.ExitCode(), 0u);
    EXPECT_EQ(busy.Heard(), std::vector<std::wstring>{L"heard 1"})
        << "the busy window did not hear the refresh once";
    EXPECT_EQ(today.Refreshes(), std::vector<std::wstring>{L"refresh\tDate\tTasks\tPocket MSN"});
}

// Another program has the lock's name: it holds a mutex of that name and
// never gives it back, or it made an object of another kind under it. No
// switch runs unguarded, and none waits without end: the program tells the
// user in one message box and ends, with nothing switched. Settings, which
// reads the profiles, does the same.
TEST_F(ProgramTest, AForeignHolderOfTheLockStopsASwitchWhichSaysSoAndEnds)
{
    const struct {
        const char* what;
        const wchar_t* arguments;
        bool event;
    } cases[] = {
        {"a mutex never given back, -p2", L"-p2", false},
        {"an event under the name, -p2", L"-p2", true},
        {"an event under the name, -p0", L"-p0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeedDevice(kDevice);
        const HANDLE foreign = c.event ? ::CreateEventW(nullptr, TRUE, FALSE, kProfileLockName)
                                       : ::CreateMutexW(nullptr, TRUE, kProfileLockName);
        ASSERT_NE(foreign, nullptr);
        TodayScreen today;
        Process pivora(PivoraCommandLine(c.arguments));
        pivora.Resume();

        const HWND box = WaitForProcessMessageBox(pivora.Id(), kProgramTimeoutMs);
        ::CloseHandle(foreign);
        ASSERT_NE(box, nullptr) << "no message box";
        EXPECT_EQ(AnswerMessageBox(box).text, kProfilesBusyText);
        ASSERT_TRUE(pivora.Ended(kProgramTimeoutMs)) << "pivora.exe did not end";
        if (c.arguments != std::wstring(L"-p0")) {
            EXPECT_EQ(pivora.ExitCode(), DWORD{kExitNotSwitched}) << "nothing was switched";
        }
        EXPECT_FALSE(FindProcessWindow(pivora.Id())) << "another window showed";
        EXPECT_EQ(EnabledValues(), SeededValues()) << "a switch ran without the lock";
        EXPECT_TRUE(today.Refreshes().empty());
    }
}

// Runs pivora.exe with arguments to its end: with text, it shows that
// message, which is answered, and ends as partly switched; without, it shows
// no window and ends as switched.
void RunSwitchToItsEnd(const std::wstring& arguments, const wchar_t* text)
{
    Process pivora(PivoraCommandLine(arguments));
    std::optional<VisibleWindowWatch> watch;
    if (!text)
        watch.emplace(pivora.Id());
    pivora.Resume();

    if (text) {
        const HWND box = WaitForProcessMessageBox(pivora.Id(), kProgramTimeoutMs);
        ASSERT_NE(box, nullptr) << "no message box";
        EXPECT_EQ(AnswerMessageBox(box).text, text);
    }
    ASSERT_TRUE(pivora.Ended(kProgramTimeoutMs)) << "pivora.exe did not end";
    EXPECT_EQ(pivora.ExitCode(), static_cast<DWORD>(text ? kExitPartlySwitched : kExitDone));
    if (watch) {
        EXPECT_FALSE(watch->Stop()) << "a window of pivora.exe became visible: " << watch->Title();
    }
}

// Item keys that refuse writes, as the device's may: a shortcut's switch sets
// every other item, then says which items it could not change (the only
// window it shows), and ends with the exit code of a partial switch. An item
// that refuses but is already as the profile says needs no message.
TEST_F(ProgramTest, ASwitchWhoseWritesAreRefusedSaysWhichItemsAndEndsWithItsCode)
{
    const struct {
        const wchar_t* arguments;
        int index;
        std::vector<std::wstring> readOnly;
        const wchar_t* text;  // nullptr: no message
    } cases[] = {
        {L"-p3", 2, {L"Date", L"Pocket MSN"},
         L"These Today items could not be changed: Date, Pocket MSN."},
        {L"-p2", 1, {L"Tasks", L"Notes"}, L"These Today items could not be changed: Tasks."},
        {L"-p2", 1, {L"Date", L"Pocket MSN"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(L"arguments " + std::wstring(c.arguments) + L", read-only " + c.readOnly[0]);
        SeedDevice(kDevice);
        std::map<std::wstring, std::optional<DWORD>> expected = ValuesOfProfile(c.index);
        std::vector<std::unique_ptr<ReadOnlyBranch>> readOnly;
        for (const std::wstring& item : c.readOnly) {
            readOnly.push_back(std::make_unique<ReadOnlyBranch>(HKEY_LOCAL_MACHINE, DeviceItemPath(item)));
            expected[item] = ItemEnabled(item);
        }
        TodayScreen today;
        ASSERT_NO_FATAL_FAILURE(RunSwitchToItsEnd(c.arguments, c.text));
        readOnly.clear();
        EXPECT_EQ(EnabledValues(), expected) << "every other item is as the profile says";
        EXPECT_EQ(today.Refreshes().size(), 1u) << "the Today screen was refreshed once";
    }
}

// Names longer than a key's name can be (255 characters) name no item, as a
// name not installed does: a switch to a profile of them sets every item as
// it says, shows nothing and ends with 0. A refused item of the longest name
// is told by as much of its name as the screen's box holds, not by all of it.
TEST_F(ProgramTest, NamesNoItemCanHaveAreNotReportedAsRefused)
{
    const std::wstring longest(255, L'b');
    const DeviceSeed device = {
        {{L"Calendar", 1}, {L"Tasks", 0}, {longest, 0}},
        {
            {L"Tasks", std::wstring(256, L'a'), std::wstring(4096, L'a'),
             std::wstring(65536, L'a')},
            {L"Calendar", longest},
        },
    };
    const struct {
        const wchar_t* arguments;
        bool refuses;  // the longest name's item refuses its writes
        std::vector<std::optional<DWORD>> enabled;  // Calendar, Tasks, the longest name's
        const wchar_t* text;  // nullptr: no message
    } cases[] = {
        {L"-p1", false, {0, 1, 0}, nullptr},
        {L"-p2", false, {1, 0, 1}, nullptr},
        {L"-p2", true, {1, 0, 0},
         L"These Today items could not be changed: bbbbbbbbbbbbbbbb\u2026."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.arguments) + (c.refuses ? L", refused" : L""));
        SeedDevice(device);
        std::optional<ReadOnlyBranch> refusing;
        if (c.refuses)
            refusing.emplace(HKEY_LOCAL_MACHINE, DeviceItemPath(longest));
        TodayScreen today;
        ASSERT_NO_FATAL_FAILURE(RunSwitchToItsEnd(c.arguments, c.text));
        refusing.reset();
        std::vector<std::optional<DWORD>> enabled;
        for (const DeviceItem& item : device.items)
            enabled.push_back(ItemEnabled(item.name));
        EXPECT_EQ(enabled, c.enabled);
    }
}

} // namespace
