// The profile bar opens the Settings dialog: at once in start mode 0 ("-p0"),
// and from its Settings icon while the bar is open.

#include "res/resource.h"
#include "tests/app/BarRun.h"
#include "tests/editor/SettingsSession.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Polls the windows of the given thread for the title, so a Settings dialog on another thread does
// not count. Callers check the result for null before they use it.
HWND WaitForSettings(DWORD threadId)
{
    return WaitForWindow([threadId] { return FindThreadWindow(threadId, TitleIs(L"Settings")); });
}

class SettingsFromBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The items that are on, Calendar and Date, match neither stored profile, so a switch to
        // either one would change what EnabledSnapshot() returns.
        AddTodayItem(L"Calendar", 1);
        AddTodayItem(L"Tasks", 0);
        AddTodayItem(L"Date", 1);
        StoreProfile(0, {L"Tasks"});
        StoreProfile(1, {L"Calendar"});
        m_barShown = false;
    }

    // Runs the bar in start mode as start-up does and hands act its thread
    // once the run has begun.
    INT_PTR RunBar(int mode, const std::function<void(DWORD thread, HWND bar)>& act)
    {
        // WM_SHOWWINDOW with a nonzero wParam means that the window is being shown. Recording the
        // message catches even a brief appearance, which a single IsWindowVisible() call could
        // miss.
        return RunProfileBar(mode, act, [this](const CWPSTRUCT& call, bool toBar) {
                   if (toBar && call.message == WM_SHOWWINDOW && call.wParam)
                       m_barShown = true;
               })
            .result;
    }

    // Whether the bar's window was ever shown, seen from its own thread.
    std::atomic<bool> m_barShown{false};
    RegistrySandbox m_registry;
};

TEST_F(SettingsFromBarTest, StartModeZeroOpensSettingsOverAHiddenBar)
{
    const Names enabled = EnabledSnapshot();
    // A failed ASSERT leaves just the lambda, not the test, so this flag tells the test body
    // whether the lambda got as far as finding Settings.
    bool settingsShown = false;
    const INT_PTR result = RunBar(0, [&](DWORD thread, HWND bar) {
        const HWND settings = WaitForSettings(thread);
        ASSERT_NE(settings, nullptr);
        settingsShown = true;
        EXPECT_FALSE(::IsWindowVisible(bar));
        ::PostMessageW(settings, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(settingsShown);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(m_barShown) << "the bar is never shown in start mode 0";
    EXPECT_EQ(EnabledSnapshot(), enabled) << "closing Settings ends the program without a switch";
}

TEST_F(SettingsFromBarTest, OpenBarOutlivesSettingsAndEndsOnItsNextDeactivation)
{
    const Names enabled = EnabledSnapshot();
    const INT_PTR result = RunBar(-1, [&](DWORD thread, HWND bar) {
        ASSERT_TRUE(WaitForVisible(&bar));
        // The bar has to hold the activation first, or Settings would take nothing from it and the
        // survival check below would prove nothing.
        ASSERT_TRUE(ComesToTheFront(bar));
        ::PostMessageW(::GetDlgItem(bar, IDC_PROFILE_BAR_SETTINGS), WM_LBUTTONDOWN, MK_LBUTTON, 0);
        ::PostMessageW(::GetDlgItem(bar, IDC_PROFILE_BAR_SETTINGS), WM_LBUTTONUP, 0, 0);
        const HWND settings = WaitForSettings(thread);
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(ComesToTheFront(settings))
            << "Settings takes the activation from the bar";
        EXPECT_TRUE(::IsWindowVisible(bar)) << "the bar survives losing the activation to Settings";

        ::PostMessageW(settings, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(WaitUntil([settings] { return !::IsWindow(settings); }));
        // The WM_NULL sent below returns once the bar's thread has handled it, so the visibility
        // check does not run ahead of that thread.
        ASSERT_TRUE(ComesToTheFront(bar));
        ::SendMessageW(bar, WM_NULL, 0, 0);
        EXPECT_TRUE(::IsWindowVisible(bar)) << "the bar is open again";

        const HWND other = ::CreateWindowExW(0, L"STATIC", L"Other", WS_POPUP | WS_VISIBLE, 0, 0,
                                             50, 50, nullptr, nullptr, nullptr, nullptr);
        ::SetForegroundWindow(other);
        // IsWindow() tells a destroyed bar from a hidden one. The other window stays alive during
        // the wait, so that its own end cannot move the activation early.
        EXPECT_TRUE(WaitUntil([bar] { return !::IsWindow(bar); }))
            << "the next loss of activation ends the bar";
        ::DestroyWindow(other);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(EnabledSnapshot(), enabled);
}

// The bar reads the store again when Settings closes over it, so that a pick
// applies what was just saved there.
TEST_F(SettingsFromBarTest, PickAfterSettingsAppliesWhatWasSaved)
{
    RunBar(-1, [&](DWORD thread, HWND bar) {
        ASSERT_TRUE(WaitForVisible(&bar));
        TapIcon(bar, IDC_PROFILE_BAR_SETTINGS);
        const HWND settings = WaitForSettings(thread);
        ASSERT_NE(settings, nullptr);
        const HWND list = ::GetDlgItem(settings, IDC_SETTINGS_ITEMS);
        CListView rows;
        rows.m_hWnd = list;
        // Leaves Date as the one checked row, a set that neither stored profile had.
        for (int row = 0; row < rows.GetItemCount(); ++row)
            rows.SetCheck(row, rows.GetItemText(row, 0) == L"Date");
        ::PostMessageW(settings, WM_COMMAND, MAKEWPARAM(ID_SAVE_SETTINGS, 0), 0);
        // The save reports through a message box, which has to be gone before Cancel is posted to
        // Settings.
        const HWND box = WaitForMessageBox(thread);
        ASSERT_NE(box, nullptr);
        CloseMessageBox(box);
        ASSERT_TRUE(WaitUntil([box] { return !::IsWindow(box); }));
        ::PostMessageW(settings, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(WaitUntil([settings] { return !::IsWindow(settings); }));
        TapIcon(bar, IDC_PROFILE_BAR_PROFILE_1);
    });
    // Either old profile, Tasks alone or Calendar alone, would have given Date=0, so Date=1 with
    // Calendar=0 shows that the pick used the saved set.
    EXPECT_EQ(EnabledSnapshot(), (Names{L"Calendar=0", L"Date=1", L"Tasks=0"}));
}

} // namespace
