// The Settings dialog's menu bar while a modal child of the dialog is up: a
// real tap on it opens nothing and sends nothing, as on a disabled window;
// once the child has closed, the bar works again. Real taps depend on which
// window is on top and active: these tests run alone.

#include "tests/editor/SettingsSession.h"

#include "platform/WinApp.h"
#include "res/resource.h"
#include "tests/shortcuts/ShortcutTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>

namespace {

class MenuBarUnderModalTest : public ScratchStartMenuTest {
protected:
    void SetUp() override { AddTodayItem(L"Calendar"); }

    // The program's application object, whose main window Settings stands in for.
    CWinApp m_app;
};

TEST_F(MenuBarUnderModalTest, TapWhileAChildIsUpDoesNothingAndWorksAfterIt)
{
    const struct {
        const char* what;
        UINT command;
        std::function<HWND(DWORD thread)> waitForChild;
        std::function<void(HWND child)> closeChild;
    } cases[] = {
        {"Save Shortcut dialog", ID_CREATE_SHORTCUT,
         [](DWORD thread) { return WaitForSaveShortcutDialog(thread); },
         [](HWND child) { ::PostMessageW(child, WM_COMMAND, IDCANCEL, 0); }},
        {"save message", ID_SAVE_SETTINGS,
         [](DWORD thread) { return WaitForMessageBox(thread); }, CloseMessageBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsSession session;
        ASSERT_TRUE(session.Open());
        ASSERT_TRUE(ComesToTheFront(session.Dialog()));
        // In the program Settings is the last active pop-up of the main
        // window, and so the owner of the dialogs that open from it; here it
        // stands in for the main window.
        CWnd settings(session.Dialog());
        m_app.m_pMainWnd = &settings;
        QueuedCommandCount commands(session.Dialog(), session.ThreadId());
        ASSERT_TRUE(commands.IsCounting());

        ::PostMessageW(session.Dialog(), WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
        const HWND child = c.waitForChild(session.ThreadId());
        ASSERT_NE(child, nullptr);
        commands.Reset();

        const HWND toolbar = session.Toolbar();
        for (int button : {ID_MENU, IDCANCEL}) {
            ASSERT_TRUE(TapScreen(ToolbarButtonOnScreen(toolbar, button)));
            ::SendMessageW(session.MenuBarWindow(), WM_NULL, 0, 0);
            ::Sleep(150);
            ::SendMessageW(child, WM_NULL, 0, 0);
            EXPECT_EQ(FindThreadWindow(session.ThreadId(), L"#32768"), nullptr)
                << "a tap on button " << button << " opened a menu";
        }
        EXPECT_EQ(commands.Count(), 0) << "commands that reached the dialog";
        EXPECT_TRUE(::IsWindowVisible(child));

        c.closeChild(child);
        ASSERT_TRUE(WaitUntil([child] { return !::IsWindow(child); }));
        ::SendMessageW(session.Dialog(), WM_NULL, 0, 0);
        EXPECT_TRUE(session.Running()) << "Close did not end the dialog behind the child";

        // The bar works again: a tap on Close ends the run.
        ASSERT_TRUE(TapScreen(ToolbarButtonOnScreen(toolbar, IDCANCEL)));
        EXPECT_TRUE(WaitUntil([&] { return !session.Running(); }));
        EXPECT_EQ(session.Wait(), IDCANCEL);
        m_app.m_pMainWnd = nullptr;
    }
}

} // namespace
