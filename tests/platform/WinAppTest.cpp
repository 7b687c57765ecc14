// The application object's wait count, ended on many threads at once.

#include "platform/WinApp.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A wait begun once and ended by several threads at the same moment ends
// once: the count never goes below zero, so the next wait shows. The threads
// spin until each round starts, so that their ends meet as closely as the
// processors allow.
TEST(WinAppTest, EndsOfOneWaitOnManyThreadsAtOnceNeverTakeTheCountBelowZero)
{
    CWinApp app;
    constexpr int kThreads = 6;
    constexpr int kRounds = 2000;
    std::atomic<int> round{-1}, ended{0};
    std::vector<CJoinedThread> enders;
    for (int i = 0; i < kThreads; ++i)
        enders.emplace_back([&] {
            for (int mine = 0; mine < kRounds; ++mine) {
                while (round.load() != mine)
                    std::this_thread::yield();
                app.EndWaitCursor();
                ++ended;
            }
        });
    // Each round's wait is begun after the ends of the round before.
    int shown = 0;
    for (int mine = 0; mine < kRounds; ++mine) {
        app.BeginWaitCursor();
        shown += app.IsWaitCursorShown() ? 1 : 0;
        ended = 0;
        round = mine;
        while (ended.load() != kThreads)
            std::this_thread::yield();
        EXPECT_FALSE(app.IsWaitCursorShown());
    }
    enders.clear();
    EXPECT_EQ(shown, kRounds) << "a wait begun after the ends did not show";
}

} // namespace
