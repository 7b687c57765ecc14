// A worker thread whose work fails part-way.

#include "platform/Thread.h"

#include "tests/support/FailingAllocations.h"

#include <gtest/gtest.h>

#include <atomic>

#include <windows.h>
#include <vector>

namespace {

// A work that runs out of memory ends its own thread: the destructor
// returns, the process goes on, and the next thread runs its work whole.
TEST(JoinedThread, AWorkThatFailsPartWayEndsItsThreadAndTheProcessGoesOn)
{
    std::atomic<int> steps{0};
    size_t failures = 0;
    {
        const CJoinedThread failing([&] {
            ++steps;
            const FailingAllocations noMemory(FailingAllocations::Threads::Calling);
            std::vector<int> grown;
            try {
                grown.resize(64);
            } catch (...) {
                failures = noMemory.Failures();
                throw;
            }
            ++steps;
        });
        ASSERT_TRUE(failing.Started());
    }
    EXPECT_EQ(failures, 1u) << "the work's allocation did not fail";
    EXPECT_EQ(steps, 1) << "the work went on past its failure";

    bool ranWhole = false;
    {
        const CJoinedThread next([&] {
            std::vector<int> grown(64);
            ranWhole = grown.size() == 64;
        });
    }
    EXPECT_TRUE(ranWhole);
}

std::atomic<int> g_ticks{0};

void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_ticks;
}

// The work runs on a thread of its own while the waiting thread's timers come
// due and the messages sent to it are handled; a work that throws answers
// false, one that ends answers true.
TEST(JoinedThread, AWaitForAWorkerHandlesTimersAndSentMessagesMeanwhile)
{
    const DWORD waiting = ::GetCurrentThreadId();
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                          nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    g_ticks = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, CountTick);
    DWORD workThread = 0;
    bool answered = false;
    const bool ended = RunWaitingForWorker([&] {
        workThread = ::GetCurrentThreadId();
        DWORD_PTR result = 0;
        answered = ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &result) != 0;
        while (g_ticks < 3)
            ::Sleep(5);
    });
    ::KillTimer(nullptr, timer);
    ::DestroyWindow(window);
    EXPECT_TRUE(ended);
    EXPECT_NE(workThread, waiting) << "the work ran on the waiting thread";
    EXPECT_TRUE(answered) << "a message sent to the waiting thread was not handled";
    EXPECT_GE(g_ticks, 3);

    EXPECT_FALSE(RunWaitingForWorker([] { throw 1; }));
}

} // namespace
