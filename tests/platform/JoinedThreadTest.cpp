// A worker thread whose work fails part-way.

#include "platform/Thread.h"

#include "tests/support/FailingAllocations.h"

#include <gtest/gtest.h>

#include <atomic>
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

} // namespace
