// Pivoras waiting for the lock of the profiles, each in a process of its own,
// on the real registry of the prefix: a holder that keeps it while it bumps
// the lock's progress is waited for no longer than any holder at work may
// take, and of switches queued behind a holder the one asked last decides.

#include "tests/support/ProgramRun.h"

#include "engine/ProfileLock.h"
#include "engine/SwitchRequest.h"
#include "res/resource.h"
#include "tests/support/Device.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The Today screen shows Calendar and Inbox, which no profile is: Settings
// opens on Profile 1, and a take of the Today screen changes it.
const DeviceSeed kDevice = {
    {{L"Calendar", 1}, {L"Inbox", 1}, {L"Tasks", 0}},
    {{L"Inbox"}, {L"Calendar"}, {L"Tasks"}},
};

// How much longer than the bound a waiter may take to see that it has
// passed and to tell the user, on a busy machine.
constexpr DWORD kTellingMs = 30000;

class LockWaitTest : public ::testing::Test {
protected:
    void SetUp() override { SeedFreshDevice(kDevice); }

    SavedDevice m_device;
};

// Another program holds the lock's name and bumps its progress without end.
// A switch and a save asked meanwhile each wait for it for the bound of one
// holder's turn, never less, then say that the profiles are in use; nothing
// is switched or saved, and Settings answers again.
TEST_F(LockWaitTest, AHolderThatBumpsItsProgressWithoutEndIsWaitedForOneTurnAtMost)
{
    const SettingsProgram settings;
    const HWND dialog = settings.Dialog();
    ASSERT_NE(dialog, nullptr) << "Settings did not open";
    const HWND list = ::GetDlgItem(dialog, IDC_SETTINGS_ITEMS);
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_USE_TODAY_SCREEN, 0), 0);
    ASSERT_TRUE(WaitUntil([list] { return RowIsChecked(list, 0); })) << "nothing was taken";

    BusyStore store;
    ASSERT_TRUE(store.IsHeld());
    const ULONGLONG asked = ::GetTickCount64();
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_SAVE_SETTINGS, 0), 0);
    Process pivora(PivoraCommandLine(L"-p2"));
    pivora.Resume();

    const ULONGLONG deadline = asked + kProfileLockTurnBoundMs + kTellingMs;
    const std::optional<std::vector<std::wstring>> said = AwaitEnd(pivora, deadline);
    ASSERT_TRUE(said) << "the switch still waits after "
                      << (::GetTickCount64() - asked) / 1000 << " s";
    EXPECT_GE(::GetTickCount64() - asked, kProfileLockTurnBoundMs) << "the switch gave up early";
    EXPECT_EQ(*said, std::vector<std::wstring>{kProfilesBusyText});
    EXPECT_EQ(pivora.ExitCode(), 1u);

    const ULONGLONG left = deadline - std::min(deadline, ::GetTickCount64());
    const HWND box = WaitForProcessMessageBox(settings.Id(), static_cast<int>(left));
    ASSERT_NE(box, nullptr) << "the save still waits after "
                            << (::GetTickCount64() - asked) / 1000 << " s";
    EXPECT_EQ(AnswerMessageBox(box).text, kProfilesBusyText);
    DWORD_PTR answer = 0;
    EXPECT_NE(::SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, kProgramTimeoutMs,
                                    &answer),
              0)
        << "Settings does not answer";
    store.Release();
    EXPECT_EQ(StoredProfile(0), ProfileNames{L"Inbox"}) << "the save wrote";
    EXPECT_EQ(ItemEnabled(L"Tasks"), 0u) << "the switch wrote";
    EXPECT_EQ(ItemEnabled(L"Calendar"), 1u) << "the switch wrote";
}

// A hundred switches to the three profiles in turn are started one after
// another while the lock is held; the last one started is to Profile 1. They
// come to the lock in the opposite order, the last one first, as programs
// whose starts take their own times on a busy device may. Once the last one
// waits, the lock is let go: whichever order they get it in, the Today
// screen ends as Profile 1, and none says a word. The test's look at the
// record of the latest request keeps it meanwhile, as the switches still
// waiting do, for a switch that is so slow to start that it comes to the
// lock only after every other one has ended.
TEST_F(LockWaitTest, OfSwitchesQueuedBehindAHolderTheOneAskedLastDecides)
{
    constexpr int kSwitches = 100;
    const CLatestSwitchRequest latest;
    BusyStore store;
    ASSERT_TRUE(store.IsHeld());
    std::vector<std::unique_ptr<Process>> switches;
    for (int at = 0; at < kSwitches; ++at) {
        const int profile = (kSwitches - 1 - at) % 3 + 1;
        switches.push_back(
            std::make_unique<Process>(PivoraCommandLine(L"-p" + std::to_wstring(profile))));
    }
    for (auto pivora = switches.rbegin(); pivora != switches.rend(); ++pivora)
        (*pivora)->Resume();
    const ULONGLONG last = switches.back()->StartedAt();
    ASSERT_TRUE(WaitUntil([&latest, last] { return latest.AskedAt() == last; }, 60000))
        << "the last switch never asked";
    store.Release();

    const ULONGLONG deadline = ::GetTickCount64() + 120000;
    int spoke = 0, failed = 0;
    for (const auto& pivora : switches) {
        const std::optional<std::vector<std::wstring>> said = AwaitEnd(*pivora, deadline);
        ASSERT_TRUE(said) << "a switch did not end";
        spoke += !said->empty();
        failed += pivora->ExitCode() != 0;
    }
    EXPECT_EQ(spoke, 0) << "switches that showed a message";
    EXPECT_EQ(failed, 0) << "switches that did not end with 0";
    EXPECT_EQ(ItemEnabled(L"Inbox"), 1u) << "Profile 1 is not on";
    EXPECT_EQ(ItemEnabled(L"Calendar"), 0u);
    EXPECT_EQ(ItemEnabled(L"Tasks"), 0u);
}

} // namespace
