// A switch off the window's thread: on a worker, under the wait cursor from
// the run's start until it is gone, however the switch ends.

#include "engine/SwitchRun.h"

#include "platform/WinApp.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>

namespace {

constexpr UINT kEndedMessage = WM_APP + 7;

SwitchOutcome Refused(const TodayItemName& name)
{
    SwitchOutcome outcome;
    outcome.ran = true;
    outcome.refused = {name};
    return outcome;
}

// A window of this thread that the worker's end is posted to.
class EndWindow {
public:
    EndWindow()
        : m_hwnd(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   nullptr, nullptr))
    {
    }
    ~EndWindow() { ::DestroyWindow(m_hwnd); }
    EndWindow(const EndWindow&) = delete;
    EndWindow& operator=(const EndWindow&) = delete;

    HWND Get() const { return m_hwnd; }

    // Whether the end came within the support's wait.
    bool WaitForEnd() const
    {
        return WaitUntil([this] {
            MSG msg;
            return ::PeekMessageW(&msg, m_hwnd, kEndedMessage, kEndedMessage, PM_REMOVE) != FALSE;
        });
    }

private:
    HWND m_hwnd;
};

// Waited for or started, the switch runs on a thread other than the one that
// runs it, under the wait cursor, and its outcome comes back whole; a started
// one posts its end once it has switched. Once the run has gone, so has the
// wait cursor.
TEST(SwitchRunTest, TheSwitchRunsOnAWorkerUnderTheWaitCursor)
{
    CWinApp app;
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "started" : "waited for");
        const DWORD runner = ::GetCurrentThreadId();
        DWORD switcher = runner;
        bool waitShown = false;
        std::atomic<bool> switched{false};
        const EndWindow window;
        ASSERT_NE(window.Get(), nullptr);
        {
            CSwitchRun run([&] {
                switcher = ::GetCurrentThreadId();
                waitShown = app.IsWaitCursorShown();
                switched = true;
                return Refused(L"Tasks");
            });
            if (started) {
                ASSERT_TRUE(run.Start(window.Get(), kEndedMessage));
                EXPECT_TRUE(window.WaitForEnd()) << "the end of a started switch did not come";
                EXPECT_TRUE(switched) << "the end came before the switch";
                EXPECT_TRUE(app.IsWaitCursorShown()) << "the wait cursor went before the run";
            }
            const SwitchOutcome outcome = run.Finish();
            EXPECT_TRUE(outcome.ran);
            EXPECT_EQ(outcome.refused, std::vector<TodayItemName>{L"Tasks"});
            EXPECT_FALSE(outcome.failed);
        }
        EXPECT_NE(switcher, runner) << "the switch ran on the runner's thread";
        EXPECT_TRUE(waitShown) << "no wait cursor during the switch";
        EXPECT_FALSE(app.IsWaitCursorShown()) << "the wait cursor stayed";
    }
}

// A switch that throws (out of memory part-way) is one that stopped
// part-way, told as such; a started one still posts its end, and the wait
// ends with the run.
TEST(SwitchRunTest, ASwitchThatThrowsStoppedPartWayAndTheWaitEnds)
{
    CWinApp app;
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "started" : "waited for");
        const EndWindow window;
        ASSERT_NE(window.Get(), nullptr);
        SwitchOutcome outcome;
        {
            CSwitchRun run([]() -> SwitchOutcome { throw std::bad_alloc(); });
            if (started) {
                ASSERT_TRUE(run.Start(window.Get(), kEndedMessage));
                EXPECT_TRUE(window.WaitForEnd()) << "the end of a started switch did not come";
            }
            outcome = run.Finish();
        }
        EXPECT_TRUE(outcome.failed);
        EXPECT_FALSE(app.IsWaitCursorShown()) << "the wait cursor stayed";
    }
}

// A run that goes while its started switch still runs waits for the worker,
// which ends, then ends the wait. The switch is held until just before the
// run goes.
TEST(SwitchRunTest, ARunThatGoesWaitsForItsWorker)
{
    CWinApp app;
    const EndWindow window;
    const HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(release, nullptr);
    std::atomic<bool> switched{false};
    {
        CSwitchRun run([&] {
            ::WaitForSingleObject(release, INFINITE);
            switched = true;
            return SwitchOutcome{};
        });
        EXPECT_TRUE(run.Start(window.Get(), kEndedMessage));
        ::SetEvent(release);
    }
    ::CloseHandle(release);
    EXPECT_TRUE(switched) << "the run went before its worker";
    EXPECT_FALSE(app.IsWaitCursorShown()) << "the wait cursor stayed";
}

} // namespace
