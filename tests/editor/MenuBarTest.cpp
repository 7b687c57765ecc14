// The Settings dialog's menu bar: the buttons that its initialisation puts
// there, and a tap on "Close".

#include "tests/editor/SettingsSession.h"

#include "res/resource.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

TEST(MenuBarTest, ShowsMenuThenClose)
{
    RegistrySandbox registry;
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    const HWND toolbar = session.Toolbar();
    ASSERT_NE(toolbar, nullptr);

    const struct {
        const wchar_t* text;
        int command;
        BYTE style;
    } expected[] = {
        {L"Menu", ID_MENU, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE},
        {L"Close", IDCANCEL, TBSTYLE_AUTOSIZE},
    };
    ASSERT_EQ(::SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0), 2);
    for (int position = 0; position < 2; ++position) {
        const auto& button = expected[position];
        SCOPED_TRACE("position " + std::to_string(position));
        TBBUTTON shown{};
        ::SendMessageW(toolbar, TB_GETBUTTON, position, reinterpret_cast<LPARAM>(&shown));
        wchar_t text[64] = L"";
        ::SendMessageW(toolbar, TB_GETBUTTONTEXTW, shown.idCommand, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, button.text);
        EXPECT_EQ(shown.idCommand, button.command);
        EXPECT_EQ(shown.fsStyle, button.style);
        EXPECT_EQ(shown.fsState, TBSTATE_ENABLED);
        EXPECT_EQ(shown.iBitmap, I_IMAGENONE);
    }
}

TEST(MenuBarTest, CloseEndsTheRunWithCancelAndWritesNothing)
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
    EXPECT_EQ(session.Wait(), IDCANCEL);
    EXPECT_EQ(StoreSnapshot(), stored);
}

} // namespace
