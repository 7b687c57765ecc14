// A dialog presented full screen, as the shell presents it on the device:
// the work area above a menu bar of its own, whose client area spans the
// work area's width, when it shows and when the work area changes; and one
// that keeps its template's size. The work area belongs to the whole
// session, so these tests run alone.

#include "LayerTestResources.h"

#include "platform/Dialog.h"
#include "platform/Metrics.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

// Runs the test dialog on a thread of its own and hands it to check once it shows.
void WithShownDialog(bool fullScreen, const std::function<void(CDialog&)>& check)
{
    CDialog dialog(IDD_LAYER_TEST);
    dialog.m_bFullScreen = fullScreen;
    UiThread ui([&] { dialog.DoModal(); });
    if (WaitForVisible(&dialog.m_hWnd))
        check(dialog);
    else
        ADD_FAILURE() << "the dialog did not show";
    dialog.EndDialog(IDCANCEL);
}

// The system's own handling of every message, with nothing of the layer.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The dialog fills the work area above its menu bar, which lies along the
// area's bottom edge. The client area, not the frame, spans the width: client
// and screen x-coordinates are the same, as layouts on the device take them.
void ExpectFillsTheWorkArea(CDialog& dialog)
{
    const RECT area = WorkAreaOf(dialog.m_hWnd);
    const RECT barRect = WindowRect(dialog.MenuBar().GetSafeHwnd());
    EXPECT_EQ(barRect.left, area.left);
    EXPECT_EQ(barRect.right, area.right);
    EXPECT_EQ(barRect.bottom, area.bottom);
    EXPECT_EQ(barRect.top, area.bottom - dialog.MenuBar().Height());

    const RECT client = ScreenClientRect(dialog.m_hWnd);
    EXPECT_EQ(client.left, area.left);
    EXPECT_EQ(client.right, area.right);
    const RECT window = WindowRect(dialog.m_hWnd);
    EXPECT_EQ(window.top, area.top);
    EXPECT_EQ(window.bottom, barRect.top) << "the dialog and its bar overlap or leave a gap";
}

TEST(DialogPresentation, FullScreenTakesTheWorkAreaAboveItsOwnMenuBar)
{
    WithShownDialog(true, [](CDialog& dialog) {
        const HWND bar = dialog.MenuBar().GetSafeHwnd();
        ASSERT_NE(bar, nullptr) << "no menu bar";
        EXPECT_EQ(::GetWindow(bar, GW_OWNER), dialog.m_hWnd) << "the bar is not the dialog's";
        EXPECT_TRUE(::IsWindowVisible(bar));
        EXPECT_EQ(dialog.MenuBar().Height(), ScaleToScreen(26));
        ExpectFillsTheWorkArea(dialog);
    });
}

// As when the input panel comes and goes: the dialog and its bar follow the
// work area, there and back.
TEST(DialogPresentation, FullScreenFollowsAChangeOfTheWorkArea)
{
    WithShownDialog(true, [](CDialog& dialog) {
        const RECT before = WorkAreaOf(dialog.m_hWnd);
        const RECT smaller{before.left, before.top + 20, before.right - 40, before.bottom - 60};
        {
            const WorkAreaChange changed(smaller);
            ASSERT_TRUE(changed.Changed());
            ::SendMessageW(dialog.m_hWnd, WM_NULL, 0, 0);
            ASSERT_EQ(WorkAreaOf(dialog.m_hWnd), smaller);
            SCOPED_TRACE("smaller");
            ExpectFillsTheWorkArea(dialog);
        }
        ::SendMessageW(dialog.m_hWnd, WM_NULL, 0, 0);
        ASSERT_EQ(WorkAreaOf(dialog.m_hWnd), before);
        SCOPED_TRACE("as before");
        ExpectFillsTheWorkArea(dialog);
    });
}

// Off, the dialog has the size its template gives, as the system makes it,
// and no menu bar.
TEST(DialogPresentation, WithoutFullScreenItKeepsItsTemplatesSize)
{
    const HWND plain = ::CreateDialogParamW(
        ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LAYER_TEST), nullptr,
        PlainDialogProc, 0);
    ASSERT_NE(plain, nullptr);
    const RECT expected = WindowRect(plain);
    ::DestroyWindow(plain);

    WithShownDialog(false, [&](CDialog& dialog) {
        EXPECT_EQ(dialog.MenuBar().GetSafeHwnd(), nullptr);
        const RECT window = WindowRect(dialog.m_hWnd);
        EXPECT_EQ(window.right - window.left, expected.right - expected.left);
        EXPECT_EQ(window.bottom - window.top, expected.bottom - expected.top);
    });
}

} // namespace
