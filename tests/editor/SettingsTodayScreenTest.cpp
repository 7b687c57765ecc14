// Settings and the Today screen: a profile taken from what it shows, which
// keeps that order; opening on the profile that is on; a save of that
// profile switching the Today screen to it.

#include "tests/editor/SettingsSession.h"

#include "engine/TodayItems.h"
#include "res/resource.h"
#include "platform/WaitIndicator.h"
#include "platform/WinApp.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/TestWindows.h"

#include <gtest/gtest.h>

namespace {

void Save(const SettingsSession& session)
{
    EXPECT_EQ(session.CommandMessage(ID_SAVE_SETTINGS).text, L"Profiles have been saved");
}

// A Today screen set up by hand on the device's own page: three items shown
// in an order of their own, one of them without an order, one not shown,
// and one shown that Settings does not list. No profile is on.
class SettingsTodayScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SeedDevice({
            {
                {L"Calendar", 1, 2},
                {L"Tasks", 1, 0},
                {L"Notes", 1},
                {L"Date", 0, 1},
                {L"Pocket MSN", 1, 3},
            },
            {{L"Date"}, {L"Calendar"}, {L"Notes", L"Ghost"}},
        });
    }

    RegistrySandbox m_registry;
};

TEST_F(SettingsTodayScreenTest, UseCurrentTodayScreenChecksWhatItShowsAndSavesItsOrder)
{
    const Names items = EnabledSnapshot();
    const Names orders = OrderSnapshot();
    const Names stored = StoreSnapshot();
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    ASSERT_EQ(session.Selector().GetCurSel(), 0) << "no profile is on";
    session.SelectProfile(2);

    session.SendCommand(ID_USE_TODAY_SCREEN);

    EXPECT_EQ(session.CheckedRows(), (Names{L"Calendar", L"Notes", L"Tasks"}));
    EXPECT_EQ(StoreSnapshot(), stored) << "nothing is stored before Save";
    Save(session);
    EXPECT_EQ(StoredProfile(2), (Names{L"Tasks", L"Calendar", L"Notes", L"Ghost"}))
        << "the Today screen's order, then the name that has no row";
    EXPECT_TRUE(StoredProfileKeepsOrder(2));
    EXPECT_EQ(StoredProfile(0), (Names{L"Date"}));
    EXPECT_FALSE(StoredProfileKeepsOrder(0));
    EXPECT_EQ(StoredProfile(1), (Names{L"Calendar"}));
    EXPECT_EQ(EnabledSnapshot(), items) << "a save of a profile that was not on switches nothing";
    EXPECT_EQ(OrderSnapshot(), orders);

    // Saved again after a check is added: the order stays, the new name last.
    session.SetChecked(L"Date", true);
    Save(session);
    EXPECT_EQ(StoredProfile(2), (Names{L"Tasks", L"Calendar", L"Notes", L"Ghost", L"Date"}));
    EXPECT_TRUE(StoredProfileKeepsOrder(2));
    session.SetChecked(L"Calendar", false);
    Save(session);
    EXPECT_EQ(StoredProfile(2), (Names{L"Tasks", L"Notes", L"Ghost", L"Date"}));
}

TEST_F(SettingsTodayScreenTest, ATakenProfileIsAChangeThatCloseAsksAbout)
{
    const Names stored = StoreSnapshot();
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    session.SendCommand(ID_USE_TODAY_SCREEN);
    EXPECT_EQ(session.CheckedRows(), (Names{L"Calendar", L"Notes", L"Tasks"}));
    EXPECT_EQ(session.EndWith(IDCANCEL, IDNO).text, L"Save changes to the profiles?");
    EXPECT_EQ(session.Wait(), IDCANCEL);
    EXPECT_EQ(StoreSnapshot(), stored);
}

// Taking the same screen again is no change, nor is a profile taken and
// then given back the checks it had.
TEST_F(SettingsTodayScreenTest, TakingWhatTheProfileAlreadyHoldsIsNoChange)
{
    StoreProfile(1, {L"Tasks", L"Calendar", L"Notes"});
    MarkProfileKeepsOrder(1);
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    session.SelectProfile(1);
    session.SendCommand(ID_USE_TODAY_SCREEN);
    EXPECT_EQ(session.EndWith(IDCANCEL, IDNO).text, L"") << "nothing to ask about";
    EXPECT_EQ(session.Wait(), IDCANCEL);
}

TEST(SettingsOpeningTest, OpensOnTheProfileThatIsOnAndOnProfile1WhenNoneIs)
{
    struct Case {
        const char* what;
        std::vector<DeviceItem> items;
        int selected;
        Names checked;
    };
    // Profile 2 keeps the order Tasks, Calendar; profile 3 names the same
    // items without an order.
    const Case cases[] = {
        {"profile 1", {{L"Date", 1}, {L"Tasks", 0}, {L"Calendar", 0}}, 0, {L"Date"}},
        {"profile 2 in its order", {{L"Date", 0}, {L"Tasks", 1, 0}, {L"Calendar", 1, 1}}, 1,
         {L"Calendar", L"Tasks"}},
        {"its items in another order: profile 3",
         {{L"Date", 0}, {L"Tasks", 1, 1}, {L"Calendar", 1, 0}}, 2, {L"Calendar", L"Tasks"}},
        {"none", {{L"Date", 1}, {L"Tasks", 1}, {L"Calendar", 0}}, 0, {L"Date"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegistrySandbox registry;
        SeedDevice({c.items, {{L"Date"}, {L"Tasks", L"Calendar"}, {L"Calendar", L"Tasks"}}});
        MarkProfileKeepsOrder(1);
        SettingsSession session;
        ASSERT_TRUE(session.Open());
        EXPECT_EQ(session.Selector().GetCurSel(), c.selected);
        EXPECT_EQ(session.CheckedRows(), c.checked);
        EXPECT_EQ(session.EndWith(IDCANCEL, IDNO).text, L"") << "opening on it is no change";
    }
}

// Only the profile that was on when Settings opened is switched to, and only
// by a save that changes it.
TEST(SettingsSaveTest, ASaveThatChangesTheProfileThatIsOnSwitchesToIt)
{
    RegistrySandbox registry;
    SeedDevice({{{L"Calendar", 1, 0}, {L"Tasks", 0, 7}, {L"Date", 0}},
                {{L"Date"}, {L"Calendar"}, {L"Tasks"}}});
    MarkProfileKeepsOrder(1);
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    ASSERT_EQ(session.Selector().GetCurSel(), 1);

    session.SelectProfile(0);
    session.SetChecked(L"Tasks", true);
    Save(session);
    EXPECT_EQ(EnabledSnapshot(), (Names{L"Calendar=1", L"Date=0", L"Tasks=0"}))
        << "another profile is only stored";
    EXPECT_EQ(OrderSnapshot(), (Names{L"Calendar=0", L"Date=", L"Tasks=7"}));

    session.SelectProfile(1);
    Save(session);
    EXPECT_EQ(OrderSnapshot(), (Names{L"Calendar=0", L"Date=", L"Tasks=7"}))
        << "a save that leaves it as it was switches nothing";

    session.SetChecked(L"Date", true);
    Save(session);
    EXPECT_EQ(StoredProfile(1), (Names{L"Calendar", L"Date"}));
    EXPECT_EQ(EnabledSnapshot(), (Names{L"Calendar=1", L"Date=1", L"Tasks=0"}));
    EXPECT_EQ(OrderSnapshot(), (Names{L"Calendar=0", L"Date=1", L"Tasks=7"}))
        << "switched to it in its order";
}

// The switch of a save shows the wait cursor's picture only when it lasts,
// as the bar's does: a Today screen slow to reload holds it for a second.
TEST(SettingsSaveTest, ASwitchOfASaveThatLastsShowsTheWaitPicture)
{
    RegistrySandbox registry;
    SeedDevice({{{L"Calendar", 1}, {L"Tasks", 0}}, {{L"Calendar"}}});
    CWinApp app;
    ASSERT_LT(app.m_waitPictureDelayMs, 1000u);
    const TodayScreenWindow slowScreen({}, 1000);
    SettingsSession session;
    session.MakeMainWindowOf(app);
    ASSERT_TRUE(session.Open());
    session.SetChecked(L"Tasks", true);

    session.PostCommand(ID_SAVE_SETTINGS);
    HWND picture = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        picture = FindThreadWindow(session.ThreadId(), kWaitIndicatorClass);
        return picture && ::IsWindowVisible(picture);
    })) << "no wait picture during the switch";
    EXPECT_EQ(session.AnswerMessageBox().text, L"Profiles have been saved");
    EXPECT_FALSE(::IsWindowVisible(picture)) << "the picture went with the switch";
    EXPECT_EQ(EnabledSnapshot(), (Names{L"Calendar=1", L"Tasks=1"}));
    session.PostCommand(IDCANCEL);
    EXPECT_EQ(session.Wait(), IDCANCEL);
    app.m_pMainWnd = nullptr;
}

// A switch of a save that runs out of memory on its thread ends all the same:
// the user hears that the Today screen is not whole, the profiles stay saved,
// the dialog goes on, and the next save that changes the profile switches it.
TEST(SettingsSaveTest, ASwitchOfASaveThatRunsOutOfMemoryIsToldAndTheDialogGoesOn)
{
    RegistrySandbox registry;
    SeedDevice({{{L"Calendar", 1}, {L"Tasks", 0}}, {{L"Calendar"}}});
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    session.SetChecked(L"Tasks", true);
    {
        const FailingAllocations noMemory(FailingAllocations::Threads::Others, 0, 0,
                                          session.ThreadId());
        session.PostCommand(ID_SAVE_SETTINGS);
        EXPECT_EQ(session.AnswerMessageBox().text, kSwitchFailedText);
        EXPECT_GT(noMemory.Failures(), 0u);
    }
    EXPECT_EQ(session.AnswerMessageBox().text, L"Profiles have been saved");
    EXPECT_EQ(StoredProfile(0), (Names{L"Calendar", L"Tasks"}));

    session.SetChecked(L"Calendar", false);
    Save(session);
    EXPECT_EQ(EnabledSnapshot(), (Names{L"Calendar=0", L"Tasks=1"}));
    session.PostCommand(IDCANCEL);
    EXPECT_EQ(session.Wait(), IDCANCEL);
}

// While the switch of a save runs (here its refresh, which a Today screen
// holds until the test has made its edits, or for the refresh's bound at
// most), a check and the selector changed by messages sent to the dialog are
// set back at once: the dialog takes no edit. Once the save has ended, it
// takes them again. The switch is known to run by its wait picture: a reload
// alone may come from another test's switch, which the screen hears too.
TEST(SettingsSaveTest, WhileASavesSwitchRunsTheDialogTakesNoEdit)
{
    RegistrySandbox registry;
    SeedDevice({{{L"Calendar", 1}, {L"Notes", 0}, {L"Tasks", 0}}, {{L"Calendar"}, {L"Tasks"}}});
    CWinApp app;
    ASSERT_LT(app.m_waitPictureDelayMs, 1000u);
    TodayScreenWindow slowScreen({}, INFINITE);
    SettingsSession session;
    session.MakeMainWindowOf(app);
    ASSERT_TRUE(session.Open());
    session.SetChecked(L"Tasks", true);

    session.PostCommand(ID_SAVE_SETTINGS);
    ASSERT_TRUE(WaitUntil([&] {
        const HWND picture = FindThreadWindow(session.ThreadId(), kWaitIndicatorClass);
        return picture && ::IsWindowVisible(picture);
    })) << "the save's switch did not begin";
    EXPECT_TRUE(session.SetChecked(L"Notes", true));
    EXPECT_EQ(session.CheckedRows(), (Names{L"Calendar", L"Tasks"})) << "a check taken";
    session.SelectProfile(1);
    EXPECT_EQ(session.Selector().GetCurSel(), 0) << "a profile chosen";
    EXPECT_EQ(session.CheckedRows(), (Names{L"Calendar", L"Tasks"}));
    slowScreen.EndReloads();

    EXPECT_EQ(session.AnswerMessageBox().text, L"Profiles have been saved");
    EXPECT_EQ(StoredProfile(0), (Names{L"Calendar", L"Tasks"}));
    EXPECT_EQ(EnabledSnapshot(), (Names{L"Calendar=1", L"Notes=0", L"Tasks=1"}));
    EXPECT_TRUE(session.SetChecked(L"Notes", true));
    EXPECT_EQ(session.CheckedRows(), (Names{L"Calendar", L"Notes", L"Tasks"}));
    EXPECT_EQ(session.EndWith(IDCANCEL, IDNO).text, L"Save changes to the profiles?");
    app.m_pMainWnd = nullptr;
}

// "Undo Last Switch" brings back the Today screen as it was before the last
// switch, and leaves the checks as they are; a second goes forward again.
// The profile that was on when Settings opened is no longer on after it, and
// a save of it then switches nothing. With nothing to undo it says so.
TEST_F(SettingsTodayScreenTest, UndoLastSwitchBringsBackTheScreenBeforeTheSwitch)
{
    const Names items = EnabledSnapshot(), orders = OrderSnapshot();
    {
        SettingsSession session;
        ASSERT_TRUE(session.Open());
        EXPECT_EQ(session.CommandMessage(ID_UNDO_SWITCH).text, kNothingToUndoText);
        EXPECT_EQ(EnabledSnapshot(), items);
    }
    // Profile 1 switched to by a shortcut.
    ASSERT_TRUE(ApplyExclusively(ProfileList{L"Date"}).ran);
    const Names switched = EnabledSnapshot(), switchedOrders = OrderSnapshot();
    ASSERT_NE(switched, items);

    SettingsSession session;
    ASSERT_TRUE(session.Open());
    ASSERT_EQ(session.Selector().GetCurSel(), 0) << "profile 1 is on";
    session.SetChecked(L"Tasks", true);
    const Names checked = session.CheckedRows();
    session.SendCommand(ID_UNDO_SWITCH);
    EXPECT_EQ(EnabledSnapshot(), items);
    EXPECT_EQ(OrderSnapshot(), orders);
    EXPECT_EQ(session.CheckedRows(), checked);

    Save(session);
    EXPECT_EQ(EnabledSnapshot(), items) << "the save switched to a profile no longer on";
    session.SendCommand(ID_UNDO_SWITCH);
    EXPECT_EQ(EnabledSnapshot(), switched);
    EXPECT_EQ(OrderSnapshot(), switchedOrders);
}

} // namespace
