// The Settings dialog's menu bar: the buttons that its initialisation puts
// there, the rows above it, and a tap on "Close". The bar's own size and
// buttons are the layer's (tests/platform/MenuBarTest.cpp).

#include "tests/editor/SettingsSession.h"

#include "platform/Metrics.h"
#include "res/resource.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

// More items than fit: the list's rows end above the bar, the last whole row too.
TEST(MenuBarTest, SettingsRowsEndAboveIt)
{
    RegistrySandbox registry;
    for (int i = 10; i < 70; ++i)
        AddTodayItem(L"Item " + std::to_wstring(i));
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    const HWND list = session.List().m_hWnd;
    const RECT bar = WindowRect(session.MenuBarWindow());

    EXPECT_LE(WindowRect(list).bottom, bar.top);
    const auto perPage = static_cast<int>(::SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(perPage, 0);
    ASSERT_LT(perPage, 60) << "the rows fill the list";
    RECT row{};
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(::SendMessageW(list, LVM_GETITEMRECT, perPage - 1, reinterpret_cast<LPARAM>(&row)));
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&row), 2);
    EXPECT_LE(row.bottom, bar.top) << "the last whole row";
    EXPECT_LE(ScreenClientRect(list).bottom, bar.top);
}

TEST(MenuBarTest, ShowsMenuThenClose)
{
    RegistrySandbox registry;
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    const HWND toolbar = session.Toolbar();
    ASSERT_NE(toolbar, nullptr);

    ExpectToolbarButtons(toolbar, {
        {L"Menu", ID_MENU, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE},
        {L"Close", IDCANCEL, TBSTYLE_AUTOSIZE},
    });
}

TEST(MenuBarTest, CloseAsksThenEndsTheRunWithCancelAndWritesNothing)
{
    RegistrySandbox registry;
    for (const wchar_t* item : {L"Calendar", L"Tasks"})
        AddTodayItem(item);
    StoreProfile(0, {L"Calendar"});
    const Names stored = StoreSnapshot();

    SettingsSession session;
    ASSERT_TRUE(session.Open());
    session.SetChecked(L"Tasks", true);
    session.TapMenuBarButton(IDCANCEL);
    const HWND box = WaitForMessageBox(session.ThreadId());
    ASSERT_NE(box, nullptr) << "Close did not ask about the unsaved check";
    EXPECT_EQ(MessageBoxText(box), L"Save changes to the profiles?");
    PressMessageBoxButton(box, IDNO);
    EXPECT_EQ(session.Wait(), IDCANCEL);
    EXPECT_EQ(StoreSnapshot(), stored);
}

} // namespace
