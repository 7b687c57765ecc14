// The Settings dialog's menu, opened by a tap on "Menu" and driven by taps on
// its items. A pop-up menu tracks the mouse and the activation, which other
// tests' windows would disturb: these tests run alone.

#include "tests/editor/SettingsSession.h"

#include "res/resource.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

namespace {

class SettingsMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnableAnUnlistedItem();
        for (const wchar_t* item : {L"Calendar", L"Tasks"})
            AddTodayItem(item);
        StoreProfile(0, {L"Calendar"});
    }

    RegistrySandbox m_registry;
};

TEST_F(SettingsMenuTest, MenuOffersItsEightCommands)
{
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    const HWND popup = session.OpenMenu();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(SettingsSession::MenuItems(popup),
              (Names{L"Save Settings", L"Use Current Today Screen", L"Item Order",
                     L"Rename Profile", L"Automatic Switch", L"Undo Last Switch", L"-",
                     L"Create Shortcut to Profile", L"-", L"About"}));
}

TEST_F(SettingsMenuTest, ChosenItemReachesTheDialog)
{
    const struct {
        const char* what;
        UINT command;
        const wchar_t* text;
    } cases[] = {
        {"About", ID_ABOUT,
         L"Pivora Version 0.2\nDeveloped by Quenlor\nhttps://www.quenlor.example/pivora"},
        {"Save Settings", ID_SAVE_SETTINGS, L"Profiles have been saved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsSession session;
        ASSERT_TRUE(session.Open());
        session.SetChecked(L"Tasks", true);
        const HWND popup = session.OpenMenu();
        ASSERT_NE(popup, nullptr);
        SettingsSession::ChooseMenuItem(popup, c.command);
        const ShownMessage shown = session.AnswerMessageBox();
        EXPECT_EQ(shown.text, c.text);
        EXPECT_TRUE(shown.icon);
        EXPECT_TRUE(session.Running()) << "the dialog stays open";
    }
    EXPECT_EQ(StoredProfile(0), (Names{L"Calendar", L"Tasks"}));
}

TEST_F(SettingsMenuTest, DismissedMenuSendsNothing)
{
    const Names stored = StoreSnapshot();
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    const HWND popup = session.OpenMenu();
    ASSERT_NE(popup, nullptr);
    ::PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitUntil([popup] { return !::IsWindowVisible(popup); }));
    ::SendMessageW(session.Dialog(), WM_NULL, 0, 0);
    EXPECT_EQ(WaitForMessageBox(session.ThreadId(), 200), nullptr);
    EXPECT_TRUE(session.Running());
    EXPECT_EQ(StoreSnapshot(), stored);
}

} // namespace

namespace {

// A stylus tap on the menu bar, through the system's input queue, leaves the
// Settings dialog the active window, as the device's menu bar does: the
// dialogs that open from its commands are then owned by Settings.
TEST_F(SettingsMenuTest, TapOnTheMenuBarKeepsTheDialogActive)
{
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    ASSERT_TRUE(ComesToTheFront(session.Dialog()));
    RECT bar{};
    ::GetWindowRect(session.MenuBarWindow(), &bar);
    // Right of the buttons: a tap that hits no command.
    ASSERT_TRUE(TapScreen({bar.right - 5, (bar.top + bar.bottom) / 2}));
    ::SendMessageW(session.MenuBarWindow(), WM_NULL, 0, 0);
    ::Sleep(100);
    ::SendMessageW(session.MenuBarWindow(), WM_NULL, 0, 0);
    EXPECT_EQ(::GetForegroundWindow(), session.Dialog());
    EXPECT_TRUE(session.Running());
}

} // namespace
