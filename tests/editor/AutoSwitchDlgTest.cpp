// Settings' "Automatic Switch": the dialog of the chosen profile, driven by
// taps on its boxes, and the edit it leaves, which Save Settings stores and
// Close asks about, as it does for the check boxes.

#include "tests/editor/SettingsSession.h"

#include "engine/AutoSwitch.h"
#include "res/resource.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

// The fixture stores two profiles before each test, index 0 with Calendar and index 1 empty, and
// its helpers drive the dialog from outside with window messages. What may open or close a window
// is posted and then waited for; what a test reads or taps is sent, so it is done when the call
// returns.
class AutoSwitchDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnableAnUnlistedItem();
        AddTodayItem(L"Calendar");
        StoreProfile(0, {L"Calendar"});
        StoreProfile(1, {});
    }

    // Opens the dialog for profile index; null when it did not open.
    static HWND OpenAutoSwitch(const SettingsSession& session, int index)
    {
        // The profile is selected first because the dialog edits the chosen one. The command is
        // posted because a modal dialog would hold a sent message until it closed.
        session.SelectProfile(index);
        session.PostCommand(ID_AUTO_SWITCH);
        return WaitForWindow(
            [&session] { return FindThreadWindow(session.ThreadId(), TitleIs(L"Automatic Switch")); });
    }

    static bool Checked(HWND dialog, int id)
    {
        // The query is sent, so it sees the effect of the taps before it. An id without a control
        // answers 0, which reads as unchecked.
        return ::SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)); }

    // A tap on a box: its check toggles, and the dialog hears of it.
    static void Tap(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

    // Posted, because OK can open a message box that the test itself has to answer; a sent command
    // would not return before that. Callers therefore wait for the dialog to go.
    static void End(HWND dialog, int button)
    {
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    }

    // A member, so it exists before SetUp writes the profiles and lasts until the test's own
    // objects are gone.
    RegistrySandbox m_registry;
};

TEST_F(AutoSwitchDlgTest, OpensOnTheChosenProfileWithNothingAsked)
{
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    const HWND dialog = OpenAutoSwitch(session, 1);
    ASSERT_NE(dialog, nullptr);
    wchar_t text[64] = L"";
    ::GetDlgItemTextW(dialog, IDC_AUTO_SWITCH_PROFILE, text, 64);
    // Profiles are counted from 0 in the code and from 1 in the text: index 1 is Profile 2.
    EXPECT_STREQ(text, L"Switch to Profile 2 on its own:");
    EXPECT_FALSE(Checked(dialog, IDC_AUTO_SWITCH_AT));
    EXPECT_FALSE(Enabled(dialog, IDC_AUTO_SWITCH_TIME));
    // The loop needs the seven day ids to be consecutive, Sunday first. The days start checked
    // though disabled, so turning the time on begins with every day.
    for (int day = IDC_AUTO_SWITCH_SUNDAY; day <= IDC_AUTO_SWITCH_SATURDAY; ++day) {
        EXPECT_TRUE(Checked(dialog, day)) << day;
        EXPECT_FALSE(Enabled(dialog, day)) << day;
    }
    EXPECT_FALSE(Checked(dialog, IDC_AUTO_SWITCH_ON_POWER));
    EXPECT_FALSE(Checked(dialog, IDC_AUTO_SWITCH_OFF_POWER));

    // The time offered is the next whole minute.
    SYSTEMTIME before{}, shown{};
    ::GetLocalTime(&before);
    ASSERT_EQ(::SendDlgItemMessageW(dialog, IDC_AUTO_SWITCH_TIME, DTM_GETSYSTEMTIME, 0,
                                    reinterpret_cast<LPARAM>(&shown)),
              GDT_VALID);
    const int offered = shown.wHour * 60 + shown.wMinute;
    // The remainder carries the time over midnight: at 23:59 the sum is 1440, which becomes 0,
    // that is 00:00.
    const int next = (before.wHour * 60 + before.wMinute + 1) % kMinutesPerDay;
    EXPECT_TRUE(offered == next || offered == (next + 1) % kMinutesPerDay) << offered;

    Tap(dialog, IDC_AUTO_SWITCH_AT);
    EXPECT_TRUE(Enabled(dialog, IDC_AUTO_SWITCH_TIME));
    EXPECT_TRUE(Enabled(dialog, IDC_AUTO_SWITCH_MONDAY));
    End(dialog, IDCANCEL);
    // Settings gets its own Close only after the dialog over it has gone.
    ASSERT_TRUE(WaitUntil([dialog] { return !::IsWindow(dialog); }));
    // Cancel changed nothing: Close asks nothing.
    EXPECT_EQ(session.EndWith(IDCANCEL, IDYES).text, L"");
}

TEST_F(AutoSwitchDlgTest, ItsEditIsSavedByYesWhenCloseAsks)
{
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    HWND dialog = OpenAutoSwitch(session, 1);
    ASSERT_NE(dialog, nullptr);
    Tap(dialog, IDC_AUTO_SWITCH_AT);
    // SYSTEMTIME puts the weekday before the day of the month, so 8 and 30 are the hour and the
    // minute, the two parts that SwitchAt holds after the save.
    const SYSTEMTIME at{2027, 1, 1, 4, 8, 30, 0, 0};
    ::SendDlgItemMessageW(dialog, IDC_AUTO_SWITCH_TIME, DTM_SETSYSTEMTIME, GDT_VALID,
                          reinterpret_cast<LPARAM>(&at));
    // Every day starts checked, so these six taps uncheck Monday to Saturday and leave Sunday,
    // which is stored as SwitchDays 1.
    for (int day = IDC_AUTO_SWITCH_MONDAY; day <= IDC_AUTO_SWITCH_SATURDAY; ++day)
        Tap(dialog, day);
    Tap(dialog, IDC_AUTO_SWITCH_OFF_POWER);
    End(dialog, IDOK);
    ASSERT_TRUE(WaitUntil([dialog] { return !::IsWindow(dialog); }));

    // Shown again, it holds the edit.
    dialog = OpenAutoSwitch(session, 1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Checked(dialog, IDC_AUTO_SWITCH_AT));
    EXPECT_TRUE(Checked(dialog, IDC_AUTO_SWITCH_SUNDAY));
    EXPECT_FALSE(Checked(dialog, IDC_AUTO_SWITCH_MONDAY));
    EXPECT_TRUE(Checked(dialog, IDC_AUTO_SWITCH_OFF_POWER));
    // Cancel drops only what this second showing changed; the edit accepted before it must still
    // reach the save below.
    End(dialog, IDCANCEL);
    ASSERT_TRUE(WaitUntil([dialog] { return !::IsWindow(dialog); }));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, DeviceProfilePath(1), L"SwitchAt").type,
              static_cast<DWORD>(REG_NONE))
        << "stored before a save";

    // EndWith closes Settings with its first argument, answers the question with its second and
    // gives back the question's text, empty when nothing was asked.
    EXPECT_EQ(session.EndWith(IDCANCEL, IDYES).text, L"Save changes to the profiles?");
    EXPECT_EQ(session.Wait(), IDCANCEL);
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, DeviceProfilePath(1), L"SwitchAt").text, L"08:30");
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, DeviceProfilePath(1), L"SwitchDays").dword, 1u);
    // With the OFF_POWER box checked and the ON_POWER box not, the stored value is 2.
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, DeviceProfilePath(1), L"SwitchOnPower").dword, 2u);
    // Saving the switch adds no items: the profile is as empty as SetUp stored it.
    EXPECT_EQ(StoredProfile(1), ProfileNames{});
}

TEST_F(AutoSwitchDlgTest, ATimeOnNoDayIsRefusedAndTheDialogStays)
{
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    const HWND dialog = OpenAutoSwitch(session, 0);
    ASSERT_NE(dialog, nullptr);
    Tap(dialog, IDC_AUTO_SWITCH_AT);
    // Unchecks all seven days while the time stays on, the combination that OK refuses.
    for (int day = IDC_AUTO_SWITCH_SUNDAY; day <= IDC_AUTO_SWITCH_SATURDAY; ++day)
        Tap(dialog, day);
    End(dialog, IDOK);
    EXPECT_EQ(session.AnswerMessageBox().text, L"Check at least one day for the switch at a time.");
    EXPECT_TRUE(::IsWindow(dialog));
    End(dialog, IDCANCEL);
    ASSERT_TRUE(WaitUntil([dialog] { return !::IsWindow(dialog); }));
    // The refused edit was then cancelled, so Settings has nothing to ask about.
    EXPECT_EQ(session.EndWith(IDCANCEL, IDYES).text, L"");
}

} // namespace
