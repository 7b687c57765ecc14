// Switches of pivora.exe killed at random moments, each followed by an undo:
// the Today screen always comes back as it was before the switch, every
// "Enabled" and "Order" byte for byte. On the real registry of the prefix,
// saved and put back by the test.

#include "engine/TodayItems.h"
#include "tests/support/Device.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/RegistryTree.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <string>

namespace {

constexpr int kItems = 3000;

std::wstring ItemName(int i)
{
    return L"Item " + std::to_wstring(i);
}

// A Today screen set up by hand: some items on, some off, some never
// switched; an "Order" on most, none on every fourth, one "Enabled" as text.
// Profile 2 names every fifth item and keeps its order, so that the switch
// writes "Order" too.
void SeedScreenByHand()
{
    DeviceSeed seed;
    ProfileNames profile2;
    for (int i = 0; i < kItems; ++i) {
        const std::optional<DWORD> enabled =
            i % 3 == 2 ? std::nullopt : std::optional<DWORD>(i % 3 == 0 ? 1 : 0);
        const std::optional<DWORD> order =
            i % 4 == 0 ? std::nullopt : std::optional<DWORD>(kItems - i);
        seed.items.push_back({ItemName(i), enabled, order});
        if (i % 5 == 0)
            profile2.push_back(ItemName(i));
    }
    seed.profiles = {{ItemName(1)}, profile2, {}};
    SeedFreshDevice(seed);
    MarkProfileKeepsOrder(1);
    SetString(HKEY_LOCAL_MACHINE, DeviceItemPath(ItemName(7)), L"Enabled", L"1");
}

RegistryTree Screen()
{
    return ReadTree(HKEY_LOCAL_MACHINE, kDeviceItemsKey);
}

TEST(SwitchKillTest, AnUndoAfterAKillAtAnyMomentOfASwitchBringsBackTheScreenBeforeIt)
{
    const SavedDevice device;
    SeedScreenByHand();
    const RegistryTree byHand = Screen();
    // The kills fall anywhere from the start of pivora.exe to a little past
    // the end of a switch that runs whole.
    const ULONGLONG started = ::GetTickCount64();
    {
        Process pivora(PivoraCommandLine(L"-p2"));
        pivora.Resume();
        ASSERT_TRUE(pivora.Ended(60000));
        EXPECT_EQ(pivora.ExitCode(), 0u);
    }
    const ULONGLONG wholeSwitchMs = ::GetTickCount64() - started;
    ASSERT_NE(Screen(), byHand);

    const unsigned seed = static_cast<unsigned>(::GetTickCount64());
    std::mt19937 random(seed);
    std::uniform_int_distribution<ULONGLONG> moment(0, wholeSwitchMs + wholeSwitchMs / 10);
    // Kills before the switch had kept anything (nothing to undo, nothing
    // written) and kills after.
    int beforeKept = 0, afterKept = 0;
    constexpr int kKills = 15;
    for (int kill = 0; kill < kKills; ++kill) {
        const ULONGLONG atMs = moment(random);
        SCOPED_TRACE("kill " + std::to_string(kill) + " at " + std::to_string(atMs) + " of " +
                     std::to_string(wholeSwitchMs) + " ms, seed " + std::to_string(seed));
        SeedScreenByHand();
        {
            Process pivora(PivoraCommandLine(L"-p2"));
            pivora.Resume();
            ::Sleep(static_cast<DWORD>(atMs));
            pivora.Kill();
            ASSERT_TRUE(pivora.Ended(60000));
        }
        const RegistryTree killedAt = Screen();
        const SwitchOutcome outcome = UndoExclusively();
        ASSERT_TRUE(outcome.ran);
        EXPECT_TRUE(outcome.refused.empty());
        if (outcome.nothingToUndo) {
            EXPECT_EQ(killedAt, byHand) << "an item was written before the switch had kept it";
            ++beforeKept;
        } else {
            ++afterKept;
        }
        ASSERT_EQ(Screen(), byHand);
    }
    RecordProperty("KillsBeforeTheScreenWasKept", beforeKept);
    RecordProperty("KillsAfterTheScreenWasKept", afterKept);
}

} // namespace
