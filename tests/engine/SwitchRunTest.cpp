// A switch off the window's thread: on a worker, under the wait cursor from
// the run's start until it is gone, however the switch ends.

#include "engine/SwitchRun.h"

#include "platform/WinApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>

namespace {

SwitchOutcome Refused(const TodayItemName& name)
{
    SwitchOutcome outcome;
    outcome.ran = true;
    outcome.refused = {name};
    return outcome;
}

// Waited for or started, the switch runs on a thread other than the one that
// runs it, under the wait cursor, and its outcome comes back whole; once the
// run has gone, so has the wait cursor.
TEST(SwitchRunTest, TheSwitchRunsOnAWorkerUnderTheWaitCursor)
{
    CWinApp app;
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "started" : "waited for");
        const DWORD runner = ::GetCurrentThreadId();
        DWORD switcher = runner;
        bool waitShown = false;
        std::atomic<DWORD> ender{0};
        const HANDLE ended = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ASSERT_NE(ended, nullptr);
        {
            CSwitchRun run([&] {
                switcher = ::GetCurrentThreadId();
                waitShown = app.IsWaitCursorShown();
                return Refused(L"Tasks");
            });
            SwitchOutcome outcome;
            if (started) {
                ASSERT_TRUE(run.Start([&] {
                    ender = ::GetCurrentThreadId();
                    ::SetEvent(ended);
                }));
                EXPECT_EQ(::WaitForSingleObject(ended, 10000), WAIT_OBJECT_0);
                EXPECT_TRUE(app.IsWaitCursorShown()) << "the wait cursor went before the run";
            }
            outcome = run.Finish();
            EXPECT_TRUE(outcome.ran);
            EXPECT_EQ(outcome.refused, std::vector<TodayItemName>{L"Tasks"});
            EXPECT_FALSE(outcome.failed);
        }
        ::CloseHandle(ended);
        EXPECT_NE(switcher, runner) << "the switch ran on the runner's thread";
        EXPECT_TRUE(waitShown) << "no wait cursor during the switch";
        if (started) {
            EXPECT_EQ(ender.load(), switcher) << "the end was not the worker's last act";
        }
        EXPECT_FALSE(app.IsWaitCursorShown()) << "the wait cursor stayed";
    }
}

// A switch that throws (out of memory part-way) is one that stopped
// part-way, told as such; the worker still ends, and so does the wait.
TEST(SwitchRunTest, ASwitchThatThrowsStoppedPartWayAndTheWaitEnds)
{
    CWinApp app;
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "started" : "waited for");
        bool ended = false;
        SwitchOutcome outcome;
        {
            CSwitchRun run([]() -> SwitchOutcome { throw std::bad_alloc(); });
            if (started) {
                ASSERT_TRUE(run.Start([&ended] { ended = true; }));
            }
            outcome = run.Finish();
        }
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(ended, started) << "the end of a started switch did not come";
        EXPECT_FALSE(app.IsWaitCursorShown()) << "the wait cursor stayed";
    }
}

// A run that goes while its started switch still runs waits for the worker,
// which ends, then ends the wait. The switch is held until just before the
// run goes.
TEST(SwitchRunTest, ARunThatGoesWaitsForItsWorker)
{
    CWinApp app;
    const HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(release, nullptr);
    std::atomic<bool> switched{false};
    {
        CSwitchRun run([&] {
            ::WaitForSingleObject(release, INFINITE);
            switched = true;
            return SwitchOutcome{};
        });
        EXPECT_TRUE(run.Start([] {}));
        ::SetEvent(release);
    }
    ::CloseHandle(release);
    EXPECT_TRUE(switched) << "the run went before its worker";
    EXPECT_FALSE(app.IsWaitCursorShown()) << "the wait cursor stayed";
}

} // namespace
