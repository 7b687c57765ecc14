// The wait cursor's picture in the middle of the work area, on this thread.

#include "platform/WaitIndicator.h"

#include "platform/Metrics.h"
#include "platform/Thread.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <functional>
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

// Handles this thread's messages (the timers of a delayed picture among
// them) until condition holds; false once timeoutMs have passed.
bool HandleMessagesUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    while (!condition()) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now),
                                    QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
    }
    return true;
}

void HandleMessagesFor(DWORD ms)
{
    HandleMessagesUntil([] { return false; }, ms);
}

int CountIndicators()
{
    int count = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountIndicator, reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST(WaitIndicator, ShowsOnePictureMidScreenAboveAllThatTakesNoActivation)
{
    CWaitIndicator indicator;
    indicator.Show();
    indicator.Show();
    const HWND shown = ShownIndicator();
    ASSERT_NE(shown, nullptr) << "no visible indicator window";

    EXPECT_EQ(CountIndicators(), 1) << "a second Show made a second window";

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

// The picture of a wait that lasts comes up once its delay has passed in
// the thread's handling of messages, not before, and only once. (The timer
// may come due a little before the clock shows the delay whole.)
TEST(WaitIndicator, ShowAfterShowsThePictureOnceItsDelayHasPassed)
{
    constexpr DWORD kDelayMs = 300;
    constexpr DWORD kClockSlackMs = 20;
    CWaitIndicator indicator;
    const ULONGLONG start = ::GetTickCount64();
    indicator.ShowAfter(kDelayMs);
    indicator.ShowAfter(kDelayMs);
    EXPECT_EQ(ShownIndicator(), nullptr) << "shown before the thread handled a message";
    ASSERT_TRUE(HandleMessagesUntil([] { return ShownIndicator() != nullptr; }, 10000))
        << "not shown after its delay";
    EXPECT_GE(::GetTickCount64() - start + kClockSlackMs, kDelayMs)
        << "shown before its delay had passed";
    HandleMessagesFor(kDelayMs * 2);
    EXPECT_EQ(CountIndicators(), 1) << "the second ShowAfter made a second window";
    indicator.ShowAfter(kDelayMs);
    HandleMessagesFor(kDelayMs * 2);
    EXPECT_EQ(CountIndicators(), 1) << "ShowAfter while shown made a second window";
    indicator.Hide();
    EXPECT_EQ(ShownIndicator(), nullptr);
}

// A wait that ends before the delay, by Hide or by the indicator's end,
// shows no picture at all, even once the delay has long passed; Hide leaves
// the indicator ready for the next wait.
TEST(WaitIndicator, AWaitThatEndsBeforeItsDelayShowsNoPicture)
{
    constexpr DWORD kDelayMs = 50;
    const struct {
        const char* what;
        bool destroy;
    } cases[] = {
        {"Hide", false},
        {"the indicator's end", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto indicator = std::make_unique<CWaitIndicator>();
        indicator->ShowAfter(kDelayMs);
        if (c.destroy)
            indicator.reset();
        else
            indicator->Hide();
        HandleMessagesFor(kDelayMs * 4);
        EXPECT_EQ(ShownIndicator(), nullptr);
        if (indicator) {
            indicator->ShowAfter(kDelayMs);
            EXPECT_TRUE(HandleMessagesUntil([] { return ShownIndicator() != nullptr; }, 10000))
                << "the next wait shows no picture";
            indicator->Hide();
        }
    }
}

// The wait state that other threads hand over shows on the indicator's own
// thread, in the order of the calls, once that thread handles messages: the
// picture after its delay, and gone at the wait's end; a wait that has ended
// before its beginning is handled shows none. Closed, it takes no state.
TEST(WaitIndicator, AWaitOfOtherThreadsShowsOnTheIndicatorsThread)
{
    constexpr UINT kDelayMs = 50;
    CWaitIndicator indicator;
    indicator.Open();
    const auto onAnotherThread = [](const std::function<void()>& work) {
        const CJoinedThread other(work);
    };

    onAnotherThread([&] { EXPECT_TRUE(indicator.SetWaitState(true, kDelayMs)); });
    EXPECT_EQ(ShownIndicator(), nullptr) << "shown before the thread handled a message";
    ASSERT_TRUE(HandleMessagesUntil([] { return ShownIndicator() != nullptr; }, 10000))
        << "the wait of another thread showed no picture";
    onAnotherThread([&] { EXPECT_TRUE(indicator.SetWaitState(false, kDelayMs)); });
    EXPECT_TRUE(HandleMessagesUntil([] { return ShownIndicator() == nullptr; }, 10000))
        << "the end of the wait left the picture up";

    onAnotherThread([&] {
        indicator.SetWaitState(true, kDelayMs);
        indicator.SetWaitState(false, kDelayMs);
    });
    HandleMessagesFor(kDelayMs * 4);
    EXPECT_EQ(ShownIndicator(), nullptr) << "a wait that had ended showed its picture";

    indicator.Close();
    onAnotherThread([&] { EXPECT_FALSE(indicator.SetWaitState(true, kDelayMs)); });
    HandleMessagesFor(kDelayMs * 4);
    EXPECT_EQ(ShownIndicator(), nullptr);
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
