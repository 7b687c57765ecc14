// A switch queued behind a long one, each in a process of its own, on the real
// registry of the prefix (saved and put back, as the other whole-program tests
// do): the queued switch waits for a Pivora that is still at work, however
// long its turn lasts, with the lock's shipped bound.

#include "tests/support/ProgramRun.h"

#include "engine/ProfileLock.h"
#include "engine/TodayItems.h"
#include "tests/support/Device.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <windows.h>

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

// Waits until the switch has ended, answering every message box that it shows
// meanwhile; the texts of those boxes, or nothing when it had not ended by
// the deadline.
std::optional<std::vector<std::wstring>> AwaitSwitch(const Process& pivora, ULONGLONG deadline)
{
    std::vector<std::wstring> messages;
    while (!pivora.Ended(50)) {
        if (const HWND box = WaitForProcessMessageBox(pivora.Id(), 0))
            messages.push_back(AnswerMessageBox(box).text);
        if (::GetTickCount64() > deadline)
            return std::nullopt;
    }
    return messages;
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

// A switch turns every item off and on again, then refreshes while a window
// of another program is slow to hear it: its turn lasts longer than the
// lock's bound. A second switch started once its writes have begun waits
// for all of it, then runs its own; the items end as the second one's
// profile, and neither says that the profiles are in use.
TEST_F(QueuedSwitchTest, ASwitchQueuedBehindALongOneWaitsAndHasTheLastWord)
{
    const SlowWindows slow(1, kRefreshBoundMs + 1000);
    Process first(PivoraCommandLine(L"-p1"));
    Process second(PivoraCommandLine(L"-p2"));
    first.Resume();
    ASSERT_TRUE(WaitUntil([] { return ReadEnabled(ItemName(0)) == 0u; }, 60000))
        << "the first switch never began its writes";
    second.Resume();
    const ULONGLONG queued = ::GetTickCount64();

    // The first switch's writes end as it enables the last item; its refresh
    // then waits its whole bound for the slow window, and the second switch
    // all that time.
    ASSERT_TRUE(WaitUntil([] { return ReadEnabled(ItemName(kItems - 1)) == 1u; }, 60000))
        << "the first switch never ended its writes";
    const ULONGLONG waited = ::GetTickCount64() - queued + kRefreshBoundMs;
    EXPECT_GT(waited, kProfileLockStallBoundMs)
        << "the second switch had no longer to wait than the bound: the case proves nothing";

    const ULONGLONG deadline = ::GetTickCount64() + 90000;
    const std::optional<std::vector<std::wstring>> firstSaid = AwaitSwitch(first, deadline);
    const std::optional<std::vector<std::wstring>> secondSaid = AwaitSwitch(second, deadline);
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

} // namespace
