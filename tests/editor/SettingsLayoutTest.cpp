// The Settings dialog's layout on the full screen, and again after the screen
// turns. The test display has no portrait mode and never changes one
// dimension alone, so these turns come through the screen-metric source.

#include "tests/editor/SettingsSession.h"

#include "platform/Metrics.h"
#include "res/resource.h"
#include "tests/editor/Layout.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

std::atomic<int> g_screenCX{0};
std::atomic<int> g_screenCY{0};

int WINAPI TurnableScreenMetric(int index)
{
    return index == SM_CXSCREEN ? g_screenCX.load() : g_screenCY.load();
}

class SettingsLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetScreen(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        ScreenMetricSource = TurnableScreenMetric;
        for (const wchar_t* item : {L"Calendar", L"Date", L"Tasks"})
            AddTodayItem(item);
    }
    void TearDown() override { ScreenMetricSource = ::GetSystemMetrics; }

    static void SetScreen(int cx, int cy)
    {
        g_screenCX = cx;
        g_screenCY = cy;
    }

    RegistrySandbox m_registry;
};

TEST_F(SettingsLayoutTest, FillsTheScreenWithEqualMargins)
{
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    ExpectLaidOut(session);

    // The list and the selector keep the corners that the template gives them.
    RECT list{3, 17, 0, 0}, selector{51, 2, 0, 0};
    ::MapDialogRect(session.Dialog(), &list);
    ::MapDialogRect(session.Dialog(), &selector);
    const RECT shownList = ChildRect(session.List().m_hWnd);
    const RECT shownSelector = ChildRect(session.Selector().m_hWnd);
    EXPECT_EQ(shownList.left, list.left);
    EXPECT_EQ(shownList.top, list.top);
    EXPECT_EQ(shownSelector.left, selector.left);
    EXPECT_EQ(shownSelector.top, selector.top);

    ExpectFillsTheWorkArea(session);

    // The shortened selector still drops down all three profiles.
    const CComboBox profiles = session.Selector();
    profiles.SendMessage(CB_SHOWDROPDOWN, TRUE);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ::GetComboBoxInfo(profiles.m_hWnd, &info);
    const auto itemHeight = ::SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0);
    EXPECT_GE(ClientRect(info.hwndList).bottom, 3 * itemHeight);
    profiles.SendMessage(CB_SHOWDROPDOWN, FALSE);
}

// Each case is a size notification after the dialog has been resized, with
// the screen as the case leaves it: whatever the size, the controls fit it.
TEST_F(SettingsLayoutTest, AnySizeThatTheDialogIsGivenLaysItOut)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    const int cy = ::GetSystemMetrics(SM_CYSCREEN);
    const struct {
        const char* what;
        int cx, cy;
    } cases[] = {
        {"screen unchanged", cx, cy},
        {"width changed alone", cx - 100, cy},
        {"height changed alone", cx, cy - 100},
        {"turned", cy, cx},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetScreen(cx, cy);
        SettingsSession session;
        ASSERT_TRUE(session.Open());
        SetScreen(c.cx, c.cy);
        for (const SIZE size : {SIZE{400, 500}, SIZE{450, 350}}) {
            ResizeDialog(session, size.cx, size.cy);
            ExpectLaidOut(session);
        }
    }
}

// The screen turns between construction and the run: the window is sized
// while it is created and initialised, and the dialog comes up laid out for
// the screen as it then is.
TEST_F(SettingsLayoutTest, TurnBeforeTheRunIsTakenByTheInitialisation)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    const int cy = ::GetSystemMetrics(SM_CYSCREEN);
    SettingsSession session;
    SetScreen(cy, cx);
    ASSERT_TRUE(session.Open());
    ExpectLaidOut(session);
    EXPECT_EQ(session.Rows(), (Names{L"Calendar", L"Date", L"Tasks"}));
    ResizeDialog(session, 400, 500);
    ExpectLaidOut(session);
}

// Rows beyond the list's height bring a vertical scroll bar; the column
// still meets the list's inside, beside it, and brings no horizontal one.
// With every row shown, it meets the list's own edge.
TEST_F(SettingsLayoutTest, TheColumnMeetsTheListsEdgeWithAndWithoutAScrollBar)
{
    for (int i = 10; i < 40; ++i)
        AddTodayItem(L"Item " + std::to_wstring(i));
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    RECT row{};
    row.left = LVIR_BOUNDS;
    session.List().SendMessage(LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    const int rowHeight = row.bottom - row.top;
    ASSERT_GT(rowHeight, 0);
    const int everyRow = 40 * rowHeight + 4 * ChildRect(session.List().m_hWnd).top;
    const struct {
        const char* what;
        int cx, cy;
        bool scrollBar;
    } cases[] = {
        {"rows beyond the list", 300, 8 * rowHeight, true},
        {"every row shown", 400, everyRow, false},
        {"rows beyond the list again", 350, 10 * rowHeight, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResizeDialog(session, c.cx, c.cy);
        ExpectLaidOut(session);
        const LONG style = ::GetWindowLongW(session.List().m_hWnd, GWL_STYLE);
        EXPECT_EQ((style & WS_VSCROLL) != 0, c.scrollBar);
        EXPECT_EQ(style & WS_HSCROLL, 0) << "the column is wider than the list";
    }
}

} // namespace
