#pragma once
// The Settings dialog's layout facts, read from its real windows.

#include "tests/editor/SettingsSession.h"

#include "platform/Metrics.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>


// The list's right margin equals its left edge, its bottom margin the
// selector's distance from the top; the selector ends where the list ends;
// the column fills the list's inside, so that its right edge meets the
// list's (beside a vertical scroll bar that the list shows).
inline void ExpectLaidOut(const SettingsSession& session)
{
    const RECT client = ClientRect(session.Dialog());
    const RECT list = ChildRect(session.List().m_hWnd);
    const RECT selector = ChildRect(session.Selector().m_hWnd);
    EXPECT_EQ(client.right - list.right, list.left) << "right margin of the list";
    EXPECT_EQ(client.bottom - list.bottom, selector.top) << "bottom margin of the list";
    EXPECT_EQ(selector.right, list.right) << "right edge of the selector";
    EXPECT_EQ(session.List().GetColumnWidth(0), ClientRect(session.List().m_hWnd).right)
        << "the column's right edge against the list's";
}

// Full screen: the dialog's client area spans the work area's width, and the
// menu bar lies below the dialog along the bottom of the work area.
inline void ExpectFillsTheWorkArea(const SettingsSession& session)
{
    const RECT area = WorkAreaOf(session.Dialog());
    RECT dialog{}, bar{};
    ::GetWindowRect(session.Dialog(), &dialog);
    ::GetWindowRect(session.MenuBarWindow(), &bar);
    POINT origin{0, 0};
    ::ClientToScreen(session.Dialog(), &origin);
    EXPECT_EQ(origin.x, area.left);
    EXPECT_EQ(ClientRect(session.Dialog()).right, area.right - area.left);
    EXPECT_EQ(dialog.top, area.top);
    EXPECT_EQ(dialog.bottom, bar.top);
    EXPECT_EQ(bar.bottom, area.bottom);
    EXPECT_EQ(bar.left, area.left);
    EXPECT_EQ(bar.right, area.right);
}

// Resizes the dialog's window, which sends it a size notification, as the
// shell does to a full-screen window when the screen turns.
inline void ResizeDialog(const SettingsSession& session, int cx, int cy)
{
    ::SetWindowPos(session.Dialog(), nullptr, 0, 0, cx, cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(session.Dialog(), WM_NULL, 0, 0);
}
