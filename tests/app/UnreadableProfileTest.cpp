// The whole program over a profile whose key exists but refuses to be read:
// a switch to it, from a shortcut or the bar, changes nothing and says so,
// and so does Settings, which then does not open; the other profiles, and a
// profile that was never saved, switch as ever.

#include "tests/support/ProgramRun.h"

#include "tests/support/Device.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const wchar_t kUnreadable[] = L"Profile 2 cannot be read. Nothing was changed.";

// Calendar is on. Profile 2 is the one that refuses; Profile 3 was never saved.
const DeviceSeed kDevice = {
    {{L"Calendar", 1}, {L"Inbox", 0}, {L"Tasks", 0}},
    {{L"Tasks"}, {L"Inbox", L"Tasks"}},
};

std::vector<std::optional<DWORD>> Enabled()
{
    std::vector<std::optional<DWORD>> values;
    for (const DeviceItem& item : kDevice.items)
        values.push_back(ItemEnabled(item.name));
    return values;
}

class UnreadableProfileTest : public ::testing::Test {
protected:
    void SetUp() override { SeedFreshDevice(kDevice); }

    SavedDevice m_device;
};

TEST_F(UnreadableProfileTest, NothingIsSwitchedOrEditedAndTheUserIsTold)
{
    using Values = std::vector<std::optional<DWORD>>;
    const struct {
        const char* what;
        const wchar_t* arguments;
        WORD key;  // pressed on the bar; 0: none
        const wchar_t* told;  // nullptr: no message
        Values enabled;
        DWORD exitCode;
    } cases[] = {
        {"-p2", L"-p2", 0, kUnreadable, {1, 0, 0}, 1},
        {"Settings", L"-p0", 0, kUnreadable, {1, 0, 0}, 0},
        {"the bar's Profile 2", L"", '2', kUnreadable, {1, 0, 0}, 1},
        {"-p1, which can be read", L"-p1", 0, nullptr, {0, 0, 1}, 0},
        {"-p3, never saved", L"-p3", 0, nullptr, {0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeedFreshDevice(kDevice);
        const UnreadableKey refusing(HKEY_CURRENT_USER, DeviceProfilePath(1));
        Process pivora(PivoraCommandLine(c.arguments));
        pivora.Resume();
        if (c.key) {
            const HWND bar = WaitForProcessWindow(pivora.Id(), L"Pivora");
            ASSERT_NE(bar, nullptr) << "no bar";
            ASSERT_TRUE(ComesToTheFront(bar));
            ASSERT_TRUE(PressKey(c.key));
        }
        if (c.told) {
            const HWND box = WaitForProcessMessageBox(pivora.Id(), kProgramTimeoutMs);
            ASSERT_NE(box, nullptr) << "the user was not told";
            EXPECT_EQ(AnswerMessageBox(box).text, c.told);
        }
        ASSERT_TRUE(pivora.Ended(kProgramTimeoutMs)) << "pivora.exe did not end";
        EXPECT_EQ(pivora.ExitCode(), c.exitCode);
        EXPECT_EQ(Enabled(), c.enabled);
    }
    EXPECT_EQ(StoredProfile(1), (ProfileNames{L"Inbox", L"Tasks"})) << "Profile 2 changed";
}

} // namespace
