// A switch queued behind a long one, each in a process of its own, on the real
// registry of the prefix (saved and put back, as the other whole-program tests
// do): the queued switch waits for a Pivora that is still at work, a long
// switch or Settings reading the Today screen, with the lock's shipped bounds.

#include "tests/support/ProgramRun.h"

#include "engine/ProfileLock.h"
#include "engine/TodayRefresh.h"
#include "res/resource.h"
#include "tests/support/Device.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 50000;

// Numbered in the registry's order, so that each item is added and removed at
// the end of the Items key's list of subkeys.
std::wstring ItemName(int at)
{
    const std::wstring digits = std::to_wstring(at);
    return L"Item " + std::wstring(5 - digits.size(), L'0') + digits;
}

std::optional<DWORD> ReadEnabled(const std::wstring& item)
{
    DWORD value = 0, bytes = sizeof value;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, DeviceItemPath(item).c_str(), L"Enabled",
                       RRF_RT_REG_DWORD, nullptr, &value, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// Fifty thousand items, all on but the last, where a switch writes for
// seconds: profile 1 names every item, profile 2 one of them.
class QueuedSwitchTest : public ::testing::Test {
protected:
    QueuedSwitchTest()
    {
        DeviceSeed seed;
        seed.profiles = {{}, {ItemName(2)}};
        for (int at = 0; at < kItems; ++at) {
            seed.items.push_back({ItemName(at), at + 1 < kItems ? 1u : 0u});
            seed.profiles[0].push_back(ItemName(at));
        }
        SeedDevice(seed);
    }
    // From the last item on: the registry removes each at once, where a
    // removal of the whole key would move every later item down each time.
    ~QueuedSwitchTest() override
    {
        for (int at = kItems - 1; at >= 0; --at)
            ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, DeviceItemPath(ItemName(at)).c_str());
    }

    SavedDevice m_device;
};

// With the first item off too, a switch turns every item on, from the first,
// on a processor as busy as a device's, then refreshes while a window of
// another program is slow to hear it: its turn lasts longer than the lock's
// stall bound. A second switch
// started once its writes have begun waits for all of it, then runs its own;
// the items end as the second one's profile, and neither says that the
// profiles are in use.
TEST_F(QueuedSwitchTest, ASwitchQueuedBehindALongOneWaitsAndHasTheLastWord)
{
    AddTodayItem(ItemName(0), 0);
    const SlowWindows slow(1, kRefreshBoundMs + 1000);
    Process first(PivoraCommandLine(L"-p1"));
    Process second(PivoraCommandLine(L"-p2"));
    std::optional<BusyProcessor> load(std::in_place, 2);
    first.Resume();
    ASSERT_TRUE(WaitUntil([] { return ReadEnabled(ItemName(0)) == 1u; }, 60000))
        << "the first switch never began its writes";
    second.Resume();
    const ULONGLONG queued = ::GetTickCount64();

    // The first switch's writes end as it enables the last item; its refresh
    // then waits its whole bound for the slow window, and the second switch
    // all that time.
    ASSERT_TRUE(WaitUntil([] { return ReadEnabled(ItemName(kItems - 1)) == 1u; }, 60000))
        << "the first switch never ended its writes";
    load.reset();
    const ULONGLONG waited = ::GetTickCount64() - queued + kRefreshBoundMs;
    EXPECT_GT(waited, kProfileLockStallBoundMs)
        << "the second switch had no longer to wait than the bound: the case proves nothing";

    const ULONGLONG deadline = ::GetTickCount64() + 90000;
    const std::optional<std::vector<std::wstring>> firstSaid = AwaitEnd(first, deadline);
    const std::optional<std::vector<std::wstring>> secondSaid = AwaitEnd(second, deadline);
    ASSERT_TRUE(firstSaid && secondSaid) << "a switch did not end";
    EXPECT_EQ(*firstSaid, std::vector<std::wstring>{});
    EXPECT_EQ(*secondSaid, std::vector<std::wstring>{});
    EXPECT_EQ(first.ExitCode(), 0u);
    EXPECT_EQ(second.ExitCode(), 0u);

    int notAsProfile2 = 0;
    for (int at = 0; at < kItems; ++at)
        notAsProfile2 += ReadEnabled(ItemName(at)) != DWORD{at == 2 ? 1u : 0u};
    EXPECT_EQ(notAsProfile2, 0) << "items that are not as the second switch's profile has them";
}

// With the last item on too, Profile 1 is on: Settings opens there, a row
// unchecked, and its save switches for seconds. Meanwhile the selector is
// changed back and forth by messages sent to its window, as any program of
// the session can send them. The dialog takes no edit while the switch runs,
// the switch works on the profile it was given and ends whole, and Settings
// answers all along and closes.
TEST_F(QueuedSwitchTest, SettingsTakesNoEditWhileItsSaveSwitches)
{
    const std::wstring last = ItemName(kItems - 1);
    AddTodayItem(last, 1);
    Process settings(PivoraCommandLine(L"-p0"));
    settings.Resume();
    const HWND dialog = WaitForWindow(
        [&settings] { return FindProcessWindow(settings.Id(), TitleIs(L"Settings")); }, 120000);
    ASSERT_NE(dialog, nullptr) << "Settings did not open";
    const HWND selector = ::GetDlgItem(dialog, IDC_SETTINGS_PROFILE);
    const HWND list = ::GetDlgItem(dialog, IDC_SETTINGS_ITEMS);
    ASSERT_EQ(::SendMessageW(selector, CB_GETCURSEL, 0, 0), 0) << "Profile 1 is on";
    ASSERT_TRUE(RowIsChecked(list, 0));

    ASSERT_TRUE(BringToTheFront(dialog));
    const DWORD thread = ::GetWindowThreadProcessId(dialog, nullptr);
    ::PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(thread) == list; }));
    ASSERT_TRUE(PressKey(VK_RETURN));
    ASSERT_TRUE(WaitUntil([list] { return !RowIsChecked(list, 0); }));

    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_SAVE_SETTINGS, 0), 0);
    ASSERT_TRUE(WaitUntil(ProfilesLockedElsewhere, 120000)) << "the save never began";
    // A change that the selector took counts when the switch was still at
    // its writes once the change was seen: it turns the first item off only
    // once it has turned every other one on.
    int takenWhileSwitching = 0;
    HWND box = nullptr;
    for (int flip = 0; flip < 40 && !box && !settings.Ended(0); ++flip) {
        ChooseComboEntry(dialog, IDC_SETTINGS_PROFILE, 1);
        if (::SendMessageW(selector, CB_GETCURSEL, 0, 0) == 1 &&
            ReadEnabled(ItemName(0)) == 1u)
            ++takenWhileSwitching;
        ::Sleep(150);
        ChooseComboEntry(dialog, IDC_SETTINGS_PROFILE, 0);
        ::Sleep(150);
        box = WaitForProcessMessageBox(settings.Id(), 0);
    }
    EXPECT_EQ(takenWhileSwitching, 0) << "the selector changed the profile during the switch";
    if (!box)
        box = WaitForProcessMessageBox(settings.Id(), 120000);
    ASSERT_NE(box, nullptr) << "the save did not end";
    EXPECT_EQ(MessageBoxText(box), L"Profiles have been saved");
    PressMessageBoxButton(box, IDOK);
    ASSERT_TRUE(WaitUntil([box] { return !::IsWindow(box); }));

    int notAsSaved = 0;
    for (int at = 0; at < kItems; ++at)
        notAsSaved += ReadEnabled(ItemName(at)) != DWORD{at == 0 ? 0u : 1u};
    EXPECT_EQ(notAsSaved, 0) << "items that are not as the saved Profile 1 has them";
    EXPECT_EQ(StoredProfile(0).size(), size_t{kItems - 1});
    EXPECT_EQ(::SendMessageW(selector, CB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(RowIsChecked(list, 0));
    EXPECT_TRUE(RowIsChecked(list, 1));
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    EXPECT_TRUE(settings.Ended(kProgramTimeoutMs)) << "Settings did not close";
}

// Settings takes the Today screen of fifty thousand items as a profile, which
// reads every item under the lock. On a processor as busy as a device's the
// take lasts several times the lock's stall bound; a switch asked meanwhile
// waits for it, then runs, and never says that the profiles are in use.
TEST_F(QueuedSwitchTest, ASwitchAskedWhileSettingsTakesTheTodayScreenWaitsForIt)
{
    Process settings(PivoraCommandLine(L"-p0"));
    settings.Resume();
    const HWND dialog = WaitForWindow(
        [&settings] { return FindProcessWindow(settings.Id(), TitleIs(L"Settings")); }, 120000);
    ASSERT_NE(dialog, nullptr) << "Settings did not open";

    // Settings shows Profile 1, which names every item; the take leaves the
    // last one unchecked.
    const HWND list = ::GetDlgItem(dialog, IDC_SETTINGS_ITEMS);
    std::optional<BusyProcessor> load(std::in_place, 12);
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_USE_TODAY_SCREEN, 0), 0);
    ASSERT_TRUE(WaitUntil(ProfilesLockedElsewhere, 60000)) << "the take never took the lock";
    Process second(PivoraCommandLine(L"-p2"));
    second.Resume();
    EXPECT_TRUE(WaitUntil(
        [&] { return second.Ended(0) || !RowIsChecked(list, kItems - 1); }, 120000))
        << "the take did not end";
    load.reset();

    const std::optional<std::vector<std::wstring>> said =
        AwaitEnd(second, ::GetTickCount64() + 120000);
    ASSERT_TRUE(said) << "the switch did not end";
    EXPECT_EQ(*said, std::vector<std::wstring>{});
    EXPECT_EQ(second.ExitCode(), 0u);
    int notAsProfile2 = 0;
    for (int at = 0; at < kItems; ++at)
        notAsProfile2 += ReadEnabled(ItemName(at)) != DWORD{at == 2 ? 1u : 0u};
    EXPECT_EQ(notAsProfile2, 0) << "items that are not as the switch's profile has them";
}

} // namespace
