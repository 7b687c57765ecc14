// A switch killed part-way, in a process of its own, on the real registry of
// the prefix: the items that the Today screen showed before and that the
// profile shows stay on throughout, so that whatever moment the switch is
// cut short at, the Today screen shows at least those.

#include "tests/support/ProgramRun.h"

#include "tests/support/Device.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// Enough items that the switch takes seconds to write them: it is killed
// long before it could end.
constexpr int kKept = 2000;
constexpr int kDropped = 20000;
constexpr int kAdded = 2000;

// Numbered in the registry's order; the kept items come first, then those
// the profile drops, then those it adds.
std::wstring ItemName(const wchar_t* group, int at)
{
    const std::wstring digits = std::to_wstring(at);
    return std::wstring(group) + L" " + std::wstring(5 - digits.size(), L'0') + digits;
}
std::wstring Kept(int at) { return ItemName(L"1 kept", at); }
std::wstring Dropped(int at) { return ItemName(L"2 dropped", at); }
std::wstring Added(int at) { return ItemName(L"3 added", at); }

class CutShortSwitchTest : public ::testing::Test {
protected:
    CutShortSwitchTest()
    {
        DeviceSeed seed;
        seed.profiles = {{}};
        for (int at = 0; at < kKept; ++at)
            seed.items.push_back({Kept(at), 1u});
        for (int at = 0; at < kDropped; ++at)
            seed.items.push_back({Dropped(at), 1u});
        for (int at = 0; at < kAdded; ++at) {
            seed.items.push_back({Added(at), 0u});
            seed.profiles[0].push_back(Added(at));
        }
        for (int at = 0; at < kKept; ++at)
            seed.profiles[0].push_back(Kept(at));
        SeedDevice(seed);
    }
    // From the last item on: the registry removes each at once, where a
    // removal of the whole key would move every later item down each time.
    ~CutShortSwitchTest() override
    {
        for (int at = kAdded - 1; at >= 0; --at)
            ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, DeviceItemPath(Added(at)).c_str());
        for (int at = kDropped - 1; at >= 0; --at)
            ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, DeviceItemPath(Dropped(at)).c_str());
        for (int at = kKept - 1; at >= 0; --at)
            ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, DeviceItemPath(Kept(at)).c_str());
    }

    SavedDevice m_device;
};

// The Today screen shows the kept and the dropped items; Profile 1 names the
// added items, then the kept ones. The switch is killed as soon as it turns
// the first dropped item off: every kept item is on all the same.
TEST_F(CutShortSwitchTest, ASwitchKilledPartWayLeavesOnWhatBothTheScreenAndTheProfileShow)
{
    Process pivora(PivoraCommandLine(L"-p1"));
    pivora.Resume();
    ASSERT_TRUE(WaitUntil([] { return ItemEnabled(Dropped(0)) == 0u; }, 60000))
        << "the switch never turned a dropped item off";
    pivora.Kill();
    ASSERT_EQ(ItemEnabled(Dropped(kDropped - 1)), 1u)
        << "the switch had ended before it was killed: the case proves nothing";

    int keptOff = 0;
    for (int at = 0; at < kKept; ++at)
        keptOff += ItemEnabled(Kept(at)) != 1u;
    EXPECT_EQ(keptOff, 0) << "of " << kKept << " items that the screen and the profile show";
}

} // namespace
