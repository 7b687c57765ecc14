// The automatic switch as a whole: pivora.exe and the device's notification
// engine (notify.exe) in processes of their own, beside the Today-screen
// stand-in, on the real registry of the prefix. The times are those of the
// test's clock (TestClock.h), which the copies of both programs built with it
// read; the tests of events alone run the programs as they ship.

#include "tests/support/Notifications.h"

#include "engine/TodayItems.h"
#include "res/resource.h"
#include "tests/support/Device.h"
#include "tests/support/HostPaths.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/RegistryTree.h"
#include "tests/support/TestClock.h"
#include "tests/support/Ui.h"

#include "platform/Notify.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const DeviceSeed kDevice = {
    {{L"Date", 1}, {L"Tasks", 0}, {L"Calendar", 0}, {L"Notes", 0}},
    {{L"Date"}, {L"Tasks", L"Calendar"}, {L"Notes"}},
};

// Whether the Today items are those of the profile at index, and only those.
bool ProfileIsOn(int index)
{
    for (const DeviceItem& item : kDevice.items) {
        const auto& names = kDevice.profiles[static_cast<size_t>(index)];
        const DWORD wanted = std::find(names.begin(), names.end(), item.name) != names.end();
        if (ItemEnabled(item.name) != wanted)
            return false;
    }
    return true;
}

// A local time of the test's clock; 2027-01-04 is a Monday.
SYSTEMTIME Time(WORD day, WORD hour, WORD minute, WORD second = 0)
{
    SYSTEMTIME time{};
    time.wYear = 2027;
    time.wMonth = 1;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

void AskSwitchAt(int index, const std::wstring& at)
{
    SetString(HKEY_CURRENT_USER, DeviceProfilePath(index), L"SwitchAt", at);
}

void AskSwitchDays(int index, DWORD days)
{
    SetDword(HKEY_CURRENT_USER, DeviceProfilePath(index), L"SwitchDays", days);
}

void AskSwitchOnPower(int index, DWORD power)
{
    SetDword(HKEY_CURRENT_USER, DeviceProfilePath(index), L"SwitchOnPower", power);
}

bool SameProgram(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// What `notify.exe --list` shows of program's notifications, "when<TAB>arguments"
// each, in the order of their text (a time before the events), and how many
// lines it shows of every application.
struct PendingList {
    std::vector<std::wstring> ours;
    size_t all = 0;
};

PendingList Pending(const std::wstring& program)
{
    PendingList pending;
    for (const std::wstring& line : PendingNotificationLines(NotifyProgram())) {
        ++pending.all;
        const size_t first = line.find(L'\t'), second = line.find(L'\t', first + 1);
        if (first == std::wstring::npos || second == std::wstring::npos)
            continue;
        if (SameProgram(line.substr(first + 1, second - first - 1), program))
            pending.ours.push_back(line.substr(0, first) + L"\t" + line.substr(second + 1));
    }
    std::sort(pending.ours.begin(), pending.ours.end());
    return pending;
}

DWORD RunToEnd(const std::wstring& program, const std::wstring& arguments)
{
    Process run(CommandLine(program, arguments));
    run.Resume();
    EXPECT_TRUE(run.Ended(kProgramTimeoutMs)) << "the program did not end";
    return run.ExitCode();
}

const std::vector<std::wstring> kPlansAnew = {L"time-change\t-plan", L"tz-change\t-plan"};

std::vector<std::wstring> Plus(std::vector<std::wstring> lines, const std::vector<std::wstring>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Waits for the plan to become expected (a program started meanwhile plans),
// then compares.
void ExpectPlanComes(const std::wstring& program, const std::vector<std::wstring>& expected)
{
    WaitUntil([&] { return Pending(program).ours == expected; }, kProgramTimeoutMs);
    EXPECT_EQ(Pending(program).ours, expected);
}

class AutoSwitchProgramTest : public ::testing::Test {
protected:
    void SetUp() override { SeedDevice(kDevice); }
    SavedDevice m_device;
    SavedNotifications m_notifications;
};

TEST_F(AutoSwitchProgramTest, SwitchesAtItsTimeAndPlansTheNextDay)
{
    AskSwitchAt(1, L"08:30");
    SetTestClock(Time(4, 8, 29, 57));
    TodayScreen today;
    NotificationEngine engine(ClockedNotifyProgram());
    ASSERT_EQ(RunToEnd(ClockedPivoraProgram(), L"-p1"), 0u);
    ASSERT_TRUE(ProfileIsOn(0));
    EXPECT_EQ(Pending(ClockedPivoraProgram()).ours,
              Plus({L"2027-01-04 08:30:00\t-p2"}, kPlansAnew));

    ASSERT_TRUE(WaitUntil([] { return ProfileIsOn(1); }, kProgramTimeoutMs))
        << "profile 2 did not come on at its time";
    ExpectPlanComes(ClockedPivoraProgram(), Plus({L"2027-01-05 08:30:00\t-p2"}, kPlansAnew));
    ASSERT_EQ(engine.Started().size(), 1u);
    EXPECT_TRUE(engine.Started()[0].starts_with(L"started\t2027-01-04 08:30:00\t"));
    EXPECT_TRUE(engine.Started()[0].ends_with(L"\t-p2"));
    // The shortcut's switch and the automatic one, each with its one refresh.
    EXPECT_TRUE(WaitUntil([&today] { return today.Refreshes().size() == 2; }));
    EXPECT_EQ(today.Refreshes().back(), L"refresh\tCalendar\tTasks");
}

// A Today screen set up by hand (an item that no profile names, "Order" on
// some, an item never switched) survives an automatic switch: the undo that
// follows it brings back every "Enabled" and "Order" byte for byte.
TEST_F(AutoSwitchProgramTest, AnAutomaticSwitchCanBeUndone)
{
    AskSwitchOnPower(2, 1);
    NotificationEngine engine(NotifyProgram());
    ASSERT_EQ(RunToEnd(HostPath(PIVORA_EXE), L"-p1"), 0u);
    AddTodayItem(DeviceItem{L"Weather", 1, 4});
    AddTodayItem(DeviceItem{L"Tasks", 1, 0});
    SetDword(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Date"), L"Order", 2);
    ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Notes").c_str(), L"Enabled");
    const RegistryTree byHand = ReadTree(HKEY_LOCAL_MACHINE, kDeviceItemsKey);

    TodayScreen today;
    ASSERT_TRUE(RaiseNotificationEvent(NotifyProgram(), L"on-ac-power"));
    ASSERT_TRUE(WaitUntil([&today] { return today.Refreshes().size() == 1; }, kProgramTimeoutMs))
        << "the automatic switch did not come";
    EXPECT_TRUE(ProfileIsOn(2));
    const SwitchOutcome undone = UndoExclusively();
    EXPECT_TRUE(undone.ran && !undone.nothingToUndo && undone.refused.empty());
    EXPECT_EQ(ReadTree(HKEY_LOCAL_MACHINE, kDeviceItemsKey), byHand);
}

// The programs as they ship: an event needs no clock of the test's.
TEST_F(AutoSwitchProgramTest, PowerEventsSwitchToTheirProfiles)
{
    AskSwitchOnPower(2, 1);
    AskSwitchOnPower(1, 2);
    TodayScreen today;
    NotificationEngine engine(NotifyProgram());
    ASSERT_EQ(RunToEnd(HostPath(PIVORA_EXE), L"-p1"), 0u);
    EXPECT_EQ(Pending(HostPath(PIVORA_EXE)).ours,
              (std::vector<std::wstring>{L"off-ac-power\t-p2", L"on-ac-power\t-p3"}));

    ASSERT_TRUE(RaiseNotificationEvent(NotifyProgram(), L"on-ac-power"));
    EXPECT_TRUE(WaitUntil([] { return ProfileIsOn(2); }, kProgramTimeoutMs));
    ASSERT_TRUE(RaiseNotificationEvent(NotifyProgram(), L"off-ac-power"));
    EXPECT_TRUE(WaitUntil([] { return ProfileIsOn(1); }, kProgramTimeoutMs));
    // Event notifications stay for the next event.
    EXPECT_EQ(Pending(HostPath(PIVORA_EXE)).ours.size(), 2u);
}

TEST_F(AutoSwitchProgramTest, ADayBoxOffSkipsThatDay)
{
    AskSwitchAt(1, L"08:30");
    AskSwitchDays(1, 0x7F & ~(1u << 1));  // every day but Monday
    SetTestClock(Time(4, 8, 29, 58));
    NotificationEngine engine(ClockedNotifyProgram());
    ASSERT_EQ(RunToEnd(ClockedPivoraProgram(), L"-p1"), 0u);
    EXPECT_EQ(Pending(ClockedPivoraProgram()).ours,
              Plus({L"2027-01-05 08:30:00\t-p2"}, kPlansAnew));
    ASSERT_TRUE(WaitUntil([] { return TestClockTime().wMinute == 30 && TestClockTime().wSecond >= 2; },
                          kProgramTimeoutMs));
    EXPECT_TRUE(ProfileIsOn(0));
    EXPECT_TRUE(engine.Started().empty());
}

// Setting the clock raises time-change, as on the device: the plan follows
// it, and no line of the old plan stays.
TEST_F(AutoSwitchProgramTest, AChangeOfTheClockPlansAnew)
{
    AskSwitchAt(1, L"08:30");
    SetTestClock(Time(4, 9, 0));
    NotificationEngine engine(ClockedNotifyProgram());
    ASSERT_EQ(RunToEnd(ClockedPivoraProgram(), L"-p1"), 0u);
    EXPECT_EQ(Pending(ClockedPivoraProgram()).ours,
              Plus({L"2027-01-05 08:30:00\t-p2"}, kPlansAnew));

    SetTestClock(Time(4, 7, 0));
    ASSERT_TRUE(RaiseNotificationEvent(ClockedNotifyProgram(), L"time-change"));
    ExpectPlanComes(ClockedPivoraProgram(), Plus({L"2027-01-04 08:30:00\t-p2"}, kPlansAnew));
    EXPECT_TRUE(ProfileIsOn(0)) << "planning anew switched";
    EXPECT_TRUE(engine.Started().empty());
}

// Nothing asked: the switch is what it always was, and the notification
// database is not even made.
TEST_F(AutoSwitchProgramTest, AStoreWithoutSwitchValuesPlansNothing)
{
    TodayScreen today;
    ASSERT_EQ(RunToEnd(HostPath(PIVORA_EXE), L"-p2"), 0u);
    EXPECT_TRUE(ProfileIsOn(1));
    EXPECT_EQ(today.Refreshes(), std::vector<std::wstring>{L"refresh\tCalendar\tTasks"});
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kHostNotificationsKey));
    EXPECT_EQ(PendingNotificationLines(NotifyProgram()), std::vector<std::wstring>{});
}

TEST_F(AutoSwitchProgramTest, OddStoredValuesAreIgnored)
{
    SetDword(HKEY_CURRENT_USER, DeviceProfilePath(0), L"SwitchAt", 830);
    AskSwitchAt(1, L"24:00");
    AskSwitchDays(1, 0xFF);
    SetString(HKEY_CURRENT_USER, DeviceProfilePath(2), L"SwitchOnPower", L"1");
    AskSwitchAt(2, L"8:30pm");
    ASSERT_EQ(RunToEnd(HostPath(PIVORA_EXE), L"-p2"), 0u);
    EXPECT_TRUE(ProfileIsOn(1));
    EXPECT_EQ(PendingNotificationLines(NotifyProgram()), std::vector<std::wstring>{});
}

TEST_F(AutoSwitchProgramTest, AnotherApplicationsNotificationIsLeftAlone)
{
    std::wstring other = L"C:\\windows\\system32\\alarm.exe", arguments = L"-p2";
    CE_NOTIFICATION_TRIGGER event{sizeof event, CNT_EVENT, NOTIFICATION_EVENT_ON_AC_POWER,
                                  other.data(), arguments.data(), {}, {}};
    CE_NOTIFICATION_TRIGGER time{sizeof time, CNT_TIME, 0, other.data(), arguments.data(),
                                 Time(30, 6, 0), {}};
    ASSERT_NE(CeSetUserNotificationEx(nullptr, &event, nullptr), nullptr);
    ASSERT_NE(CeSetUserNotificationEx(nullptr, &time, nullptr), nullptr);
    const std::vector<std::wstring> others = PendingNotificationLines(NotifyProgram());
    ASSERT_EQ(others.size(), 2u);

    AskSwitchOnPower(1, 1);
    ASSERT_EQ(RunToEnd(HostPath(PIVORA_EXE), L"-p1"), 0u);
    EXPECT_EQ(Pending(HostPath(PIVORA_EXE)).ours, std::vector<std::wstring>{L"on-ac-power\t-p2"});
    EXPECT_EQ(Pending(other).ours.size(), 2u);

    SetDword(HKEY_CURRENT_USER, DeviceProfilePath(1), L"SwitchOnPower", 0);
    ASSERT_EQ(RunToEnd(HostPath(PIVORA_EXE), L"-p1"), 0u);
    EXPECT_EQ(PendingNotificationLines(NotifyProgram()), others);
}

// As the device does when it wakes: a time that passed meanwhile runs once.
TEST_F(AutoSwitchProgramTest, ATimeThatCameDueWhileTheEngineWasNotRunningSwitchesOnce)
{
    AskSwitchAt(1, L"08:30");
    SetTestClock(Time(4, 8, 0));
    TodayScreen today;
    ASSERT_EQ(RunToEnd(ClockedPivoraProgram(), L"-p1"), 0u);
    SetTestClock(Time(4, 9, 15));
    NotificationEngine engine(ClockedNotifyProgram());
    ASSERT_TRUE(WaitUntil([] { return ProfileIsOn(1); }, kProgramTimeoutMs));
    ExpectPlanComes(ClockedPivoraProgram(), Plus({L"2027-01-05 08:30:00\t-p2"}, kPlansAnew));
    ::Sleep(1500);  // a second round of the engine, which must start nothing more
    EXPECT_EQ(engine.Started().size(), 1u);
    EXPECT_EQ(today.Refreshes().size(), 2u);
}

// The user's way: Settings' "Automatic Switch", then Save Settings.
class AutoSwitchSettingsTest : public AutoSwitchProgramTest {
protected:
    // Opens the Automatic Switch dialog of profile index and checks its boxes
    // (the dialog's own ids), then OK.
    static void SetAutoSwitch(DWORD processId, HWND settings, int index, const std::vector<int>& boxes)
    {
        ChooseComboEntry(settings, IDC_SETTINGS_PROFILE, index);
        ::PostMessageW(settings, WM_COMMAND, MAKEWPARAM(ID_AUTO_SWITCH, 0), 0);
        const HWND dialog = WaitForProcessWindow(processId, L"Automatic Switch");
        ASSERT_NE(dialog, nullptr) << "the Automatic Switch dialog did not open";
        for (const int box : boxes) {
            const HWND button = ::GetDlgItem(dialog, box);
            ::SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(box, BN_CLICKED),
                           reinterpret_cast<LPARAM>(button));
        }
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(WaitUntil([dialog] { return !::IsWindow(dialog); }));
    }

    // Settings of the pivora.exe that reads the test's clock, at 08:29:30,
    // when the Automatic Switch dialog offers 08:30; null when it did not open.
    HWND OpenSettings()
    {
        SetTestClock(Time(4, 8, 29, 30));
        m_settings = std::make_unique<Process>(CommandLine(ClockedPivoraProgram(), L"-p0"));
        m_settings->Resume();
        return WaitForProcessWindow(m_settings->Id(), L"Settings");
    }

    // Saves, and answers the message that the save showed.
    static std::wstring Save(DWORD processId, HWND settings)
    {
        ::PostMessageW(settings, WM_COMMAND, MAKEWPARAM(ID_SAVE_SETTINGS, 0), 0);
        const HWND box = WaitForProcessWindow(processId, L"Pivora");
        if (!box)
            return L"(no message)";
        const std::wstring text = MessageBoxText(box);
        CloseMessageBox(box);
        WaitUntil([box] { return !::IsWindow(box); });
        return text;
    }

    std::unique_ptr<Process> m_settings;
};

TEST_F(AutoSwitchSettingsTest, ASaveSetsWhatTheProfilesAskAndRefusesOneMomentTwice)
{
    const HWND dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr) << "Settings did not open";
    const Process& settings = *m_settings;

    SetAutoSwitch(settings.Id(), dialog, 1, {IDC_AUTO_SWITCH_AT, IDC_AUTO_SWITCH_ON_POWER});
    EXPECT_EQ(Save(settings.Id(), dialog), L"Profiles have been saved");
    EXPECT_EQ(Pending(ClockedPivoraProgram()).ours,
              Plus({L"2027-01-04 08:30:00\t-p2", L"on-ac-power\t-p2"}, kPlansAnew));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, DeviceProfilePath(1), L"SwitchAt").text, L"08:30");
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, DeviceProfilePath(1), L"SwitchOnPower").dword, 1u);

    SetAutoSwitch(settings.Id(), dialog, 2, {IDC_AUTO_SWITCH_ON_POWER});
    EXPECT_EQ(Save(settings.Id(), dialog),
              L"Profile 2 and Profile 3 both switch when put on external power. Change one of "
              L"them, then save again.");
    SetAutoSwitch(settings.Id(), dialog, 0, {IDC_AUTO_SWITCH_AT});
    EXPECT_EQ(Save(settings.Id(), dialog),
              L"Profile 1 and Profile 2 both switch at 08:30 on a day that both have. Change one "
              L"of them, then save again.");
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, DeviceProfilePath(2), L"SwitchOnPower"));
    EXPECT_EQ(Pending(ClockedPivoraProgram()).ours.size(), 4u);
}

// With the device's buttons alone: the dialog opens on "At", Space checks
// it, Tab goes on to the time (the next whole minute), then along the seven
// days to "When put on external power", and Enter is OK.
TEST_F(AutoSwitchSettingsTest, TheDialogWorksByKeys)
{
    const HWND dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr) << "Settings did not open";
    const Process& settings = *m_settings;
    ChooseComboEntry(dialog, IDC_SETTINGS_PROFILE, 1);
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_AUTO_SWITCH, 0), 0);
    const HWND autoSwitch = WaitForProcessWindow(settings.Id(), L"Automatic Switch");
    ASSERT_NE(autoSwitch, nullptr);
    const DWORD thread = ::GetWindowThreadProcessId(autoSwitch, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(thread) == ::GetDlgItem(autoSwitch, IDC_AUTO_SWITCH_AT); }));

    ASSERT_TRUE(PressKey(VK_SPACE));
    ASSERT_TRUE(PressKey(VK_TAB));
    EXPECT_TRUE(WaitUntil([&] {
        const HWND focus = FocusOf(thread);
        return focus == ::GetDlgItem(autoSwitch, IDC_AUTO_SWITCH_TIME) ||
               ::GetParent(focus) == ::GetDlgItem(autoSwitch, IDC_AUTO_SWITCH_TIME);
    })) << "Tab did not reach the time";
    for (int box = IDC_AUTO_SWITCH_SUNDAY; box <= IDC_AUTO_SWITCH_ON_POWER; ++box)
        ASSERT_TRUE(PressKey(VK_TAB));
    EXPECT_TRUE(WaitUntil(
        [&] { return FocusOf(thread) == ::GetDlgItem(autoSwitch, IDC_AUTO_SWITCH_ON_POWER); }))
        << "Tab did not go along the days to the power boxes";
    ASSERT_TRUE(PressKey(VK_SPACE));
    ASSERT_TRUE(PressKey(VK_RETURN));
    ASSERT_TRUE(WaitUntil([autoSwitch] { return !::IsWindow(autoSwitch); })) << "Enter was not OK";

    EXPECT_EQ(Save(settings.Id(), dialog), L"Profiles have been saved");
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, DeviceProfilePath(1), L"SwitchAt").text, L"08:30");
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, DeviceProfilePath(1), L"SwitchDays"));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, DeviceProfilePath(1), L"SwitchOnPower").dword, 1u);
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(settings.Ended(kProgramTimeoutMs));
}

TEST_F(AutoSwitchSettingsTest, OddStoredValuesAreToldOnceWhenSettingsOpens)
{
    SetDword(HKEY_CURRENT_USER, DeviceProfilePath(0), L"SwitchAt", 830);
    AskSwitchDays(2, 0x80);
    Process settings(PivoraCommandLine(L"-p0"));
    settings.Resume();
    const HWND box = WaitForProcessWindow(settings.Id(), L"Pivora");
    ASSERT_NE(box, nullptr) << "nothing was told";
    EXPECT_EQ(MessageBoxText(box),
              L"These automatic switch values could not be read and are ignored:\nProfile 1: "
              L"SwitchAt\nProfile 3: SwitchDays\n\nA save stores the automatic switch as Settings "
              L"shows it.");
    CloseMessageBox(box);
    const HWND dialog = WaitForProcessWindow(settings.Id(), L"Settings");
    ASSERT_NE(dialog, nullptr);
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(settings.Ended(kProgramTimeoutMs)) << "Settings asked about changes it did not have";
}

} // namespace
