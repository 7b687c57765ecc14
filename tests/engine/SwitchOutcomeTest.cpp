#include "engine/SwitchOutcome.h"

#include "engine/ProfileStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SwitchOutcome Ran(std::vector<TodayItemName> refused = {})
{
    SwitchOutcome outcome;
    outcome.ran = true;
    outcome.refused = std::move(refused);
    return outcome;
}

SwitchOutcome NothingToUndo()
{
    SwitchOutcome outcome = Ran();
    outcome.nothingToUndo = true;
    return outcome;
}

SwitchOutcome RanAndFailed()
{
    SwitchOutcome outcome = Ran({L"Tasks"});
    outcome.failed = true;
    return outcome;
}

// What a read of the profiles came to before a switch: whole, without the
// lock, and with profile 2 refusing.
StoreRead Read(StoreStatus status, bool profile2Refused = false)
{
    StoreRead read;
    read.status = status;
    read.refused[1] = profile2Refused;
    return read;
}
const StoreRead kWhole = Read(StoreStatus::Done);
const StoreRead kUnlocked = Read(StoreStatus::Busy);
const StoreRead kWithoutProfile2 = Read(StoreStatus::Unreadable, true);

const std::wstring kBusy = L"The profiles are in use by another program. Try again later.";

} // namespace

// Every outcome of a switch, with what the read of its profile came to, as
// the user is told of it and as the program's exit code says it. The texts
// are written out: a message that changes by one character fails here.
TEST(SwitchOutcomeTest, EachOutcomeHasItsMessageAndExitCode)
{
    const struct {
        const char* what;
        SwitchOutcome outcome;
        const StoreRead* read;  // none for a switch that read no profile
        int index;
        std::wstring text;
        int exitCode;
    } cases[] = {
        {"switched whole", Ran(), &kWhole, 0, L"", kExitDone},
        {"an undo switched whole", Ran(), nullptr, -1, L"", kExitDone},
        {"the lock refused", SwitchOutcome{}, &kWhole, 0, kBusy, kExitNotSwitched},
        {"the lock refused an undo", SwitchOutcome{}, nullptr, -1, kBusy, kExitNotSwitched},
        {"the read had no lock", SwitchOutcome{}, &kUnlocked, 1, kBusy, kExitNotSwitched},
        {"the profile could not be read", SwitchOutcome{}, &kWithoutProfile2, 1,
         L"Profile 2 cannot be read. Nothing was changed.", kExitNotSwitched},
        {"another profile could not be read", SwitchOutcome{}, &kWithoutProfile2, 2, kBusy,
         kExitNotSwitched},
        {"an undo after a read without profile 2", SwitchOutcome{}, &kWithoutProfile2, -1, kBusy,
         kExitNotSwitched},
        {"nothing to undo", NothingToUndo(), nullptr, -1,
         L"There is no switch to undo. Nothing was changed.", kExitNotSwitched},
        {"stopped part-way", FailedSwitch(), &kWhole, 0,
         L"The Today screen could not be switched completely. Try again.", kExitPartlySwitched},
        {"stopped part-way after some refused", RanAndFailed(), &kWhole, 0,
         L"The Today screen could not be switched completely. Try again.", kExitPartlySwitched},
        {"the save's switch stopped part-way", FailedSwitch(), nullptr, -1,
         L"The Today screen could not be switched completely. Try again.", kExitPartlySwitched},
        {"items refused", Ran({L"Tasks", L"Date"}), &kWhole, 0,
         L"These Today items could not be changed: Tasks, Date.", kExitPartlySwitched},
        {"items refused the save's switch", Ran({L"Tasks"}), nullptr, -1,
         L"These Today items could not be changed: Tasks.", kExitPartlySwitched},
        {"a long name refused", Ran({L"A name of twenty chars"}), &kWhole, 0,
         L"These Today items could not be changed: A name of twenty\u2026.",
         kExitPartlySwitched},
        {"twelve items refused", Ran(std::vector<TodayItemName>(12, L"X")), &kWhole, 0,
         L"These Today items could not be changed: X, X, X, X, X, X, X, X, X, X and 2 more.",
         kExitPartlySwitched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SwitchOutcomeText(c.outcome, c.read, c.index), c.text);
        EXPECT_EQ(SwitchExitCode(c.outcome), c.exitCode);
    }
}

// The exit codes that whatever starts the program reads.
TEST(SwitchOutcomeTest, TheExitCodesKeepTheirNumbers)
{
    EXPECT_EQ(kExitDone, 0);
    EXPECT_EQ(kExitNotSwitched, 1);
    EXPECT_EQ(kExitPartlySwitched, 2);
}
