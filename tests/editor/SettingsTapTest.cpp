// Taps on the Settings list through the system's input queue, as a stylus
// gives them, then the device's buttons. A tap depends on the activation,
// which other tests' windows would disturb: these tests run alone.

#include "tests/editor/SettingsSession.h"

#include "res/resource.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

class SettingsTapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnableAnUnlistedItem();
        for (const wchar_t* item : {L"Calendar", L"Inbox", L"Tasks"})
            AddTodayItem(item);
        StoreProfile(0, {L"Calendar"});
    }

    RegistrySandbox m_sandbox;
};

int FocusedRow(const CListView& list)
{
    return static_cast<int>(
        list.SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

// The focus starts on the selector. A tap on a row, on its check box or on
// its text, gives the list the focus at that row, so that the next Down moves
// in the list and leaves the profile shown as it is; a tap on the box also
// toggles its check, one on the text does not.
TEST_F(SettingsTapTest, ATapOnARowGivesTheListTheFocus)
{
    const struct {
        const char* what;
        bool onBox;
    } cases[] = {
        {"on the check box", true},
        {"on the text", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsSession session;
        ASSERT_TRUE(session.Open());
        ASSERT_TRUE(ComesToTheFront(session.Dialog()));
        const CListView list = session.List();
        ASSERT_EQ(FocusOf(session.ThreadId()), session.Selector().m_hWnd);
        ASSERT_EQ(session.Rows(), (Names{L"Calendar", L"Inbox", L"Tasks"}));

        POINT at = CheckBoxOnScreen(list.m_hWnd, 0);
        ASSERT_NE(at.x, -1) << "no check box found in the first row";
        if (!c.onBox) {
            RECT label{};
            label.left = LVIR_LABEL;
            list.SendMessage(LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&label));
            at = {(label.left + label.right) / 2, (label.top + label.bottom) / 2};
            ::ClientToScreen(list.m_hWnd, &at);
        }
        ASSERT_TRUE(TapScreen(at));
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(session.ThreadId()) == list.m_hWnd; }))
            << "the tap left the focus off the list";
        EXPECT_TRUE(WaitUntil([&] { return FocusedRow(list) == 0; })) << "the tapped row";
        EXPECT_EQ(session.CheckedRows(), c.onBox ? Names{} : Names{L"Calendar"});

        ASSERT_TRUE(PressKey(VK_DOWN));
        EXPECT_TRUE(WaitUntil([&] { return FocusedRow(list) == 1; }))
            << "Down did not move to the next row";
        EXPECT_EQ(session.Selector().GetCurSel(), 0) << "Down changed the profile";
        EXPECT_EQ(session.CheckedRows(), c.onBox ? Names{} : Names{L"Calendar"});
        session.EndWith(IDCANCEL, IDNO);
    }
}

} // namespace
