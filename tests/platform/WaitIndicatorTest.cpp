// The wait cursor's picture in the middle of the work area, on this thread.

#include "platform/WaitIndicator.h"

#include "platform/Metrics.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

HWND ShownIndicator()
{
    return FindThreadWindow(::GetCurrentThreadId(), kWaitIndicatorClass);
}

BOOL CALLBACK CountIndicator(HWND window, LPARAM counted)
{
    wchar_t name[64] = L"";
    ::GetClassNameW(window, name, 64);
    if (lstrcmpW(name, kWaitIndicatorClass) == 0)
        ++*reinterpret_cast<int*>(counted);
    return TRUE;
}

TEST(WaitIndicator, ShowsOnePictureMidScreenAboveAllThatTakesNoActivation)
{
    CWaitIndicator indicator;
    indicator.Show();
    indicator.Show();
    const HWND shown = ShownIndicator();
    ASSERT_NE(shown, nullptr) << "no visible indicator window";

    int count = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountIndicator, reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 1) << "a second Show made a second window";

    RECT rect{};
    ::GetWindowRect(shown, &rect);
    const RECT area = WorkAreaOf(nullptr);
    EXPECT_EQ(rect.right - rect.left, ScaleToScreen(40));
    EXPECT_EQ(rect.bottom - rect.top, ScaleToScreen(40));
    EXPECT_LE(std::abs((rect.left + rect.right) - (area.left + area.right)), 1);
    EXPECT_LE(std::abs((rect.top + rect.bottom) - (area.top + area.bottom)), 1);

    const auto exStyle = ::GetWindowLongPtrW(shown, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(exStyle & WS_EX_NOACTIVATE);
    // Other tests' windows come and go meanwhile: the indicator is only never the active one.
    EXPECT_NE(::GetForegroundWindow(), shown) << "showing it took the activation";
    EXPECT_NE(::GetActiveWindow(), shown) << "showing it took the activation";
    EXPECT_EQ(::SendMessageW(shown, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE)
        << "a tap on it would activate it";
    EXPECT_EQ(reinterpret_cast<HCURSOR>(::GetClassLongPtrW(shown, GCLP_HCURSOR)),
              ::LoadCursorW(nullptr, IDC_WAIT))
        << "the pointer over it shows no wait cursor";
}

TEST(WaitIndicator, HideTakesItAwayAndTheNextShowBringsItBack)
{
    CWaitIndicator indicator;
    indicator.Show();
    const HWND first = ShownIndicator();
    ASSERT_NE(first, nullptr);
    indicator.Hide();
    EXPECT_FALSE(::IsWindow(first));
    indicator.Hide();
    EXPECT_EQ(ShownIndicator(), nullptr);

    indicator.Show();
    EXPECT_NE(ShownIndicator(), nullptr);
    indicator.Hide();
}

TEST(WaitIndicator, GoesWithItsOwnerOnItsThread)
{
    auto indicator = std::make_unique<CWaitIndicator>();
    indicator->Show();
    const HWND shown = ShownIndicator();
    ASSERT_NE(shown, nullptr);
    indicator.reset();
    EXPECT_FALSE(::IsWindow(shown));
}

} // namespace
