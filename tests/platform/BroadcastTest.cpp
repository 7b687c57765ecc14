#include "platform/Broadcast.h"
#include "platform/Thread.h"

#include "tests/support/FailingAllocations.h"
#include "tests/support/TestWindows.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <memory>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace {

void Broadcast(DWORD waitMs, DWORD deliverMs)
{
    BroadcastWithin(TestMessage(), kTestWParam, 0, waitMs, deliverMs);
}

int ThreadsOfThisProcess()
{
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int threads = 0;
    for (BOOL more = ::Thread32First(snapshot, &entry); more;
         more = ::Thread32Next(snapshot, &entry))
        threads += entry.th32OwnerProcessID == ::GetCurrentProcessId();
    ::CloseHandle(snapshot);
    return threads;
}

} // namespace

// Quick windows have it when the call returns; a slow one has begun it, a busy
// one has not. The call waits for neither: it returns while the slow one
// still handles it and the busy one still takes no message. Each gets it
// once, and once the sends have ended, every one has handled it.
TEST(BroadcastWithin, TheCallWaitsForTheQuickWindowsAndEveryWindowGetsItOnce)
{
    const TestWindow quick[] = {TestWindow({}), TestWindow({}), TestWindow({})};
    const TestWindow slow({.handleMs = 4000});
    // Busy for longer than the call waits, but not hung when it is sent.
    const TestWindow busy({.busyMs = 3000});

    Broadcast(1000, 20000);

    for (const TestWindow& window : quick)
        EXPECT_EQ(window.Handled(), 1) << "a quick window";
    EXPECT_EQ(slow.Received(), 1) << "the slow window had not begun when the call returned";
    EXPECT_EQ(slow.Handled(), 0) << "the call waited for the slow window";
    EXPECT_EQ(busy.Received(), 0) << "the call waited for the busy window";

    FinishBroadcasts();
    for (const TestWindow* window : {&quick[0], &quick[1], &quick[2], &slow, &busy}) {
        EXPECT_EQ(window->Received(), 1);
        EXPECT_EQ(window->Handled(), 1);
    }
}

// A window whose thread has taken no message for five seconds counts as hung:
// the call does not wait for it, and it gets the message once it answers again.
TEST(BroadcastWithin, AHungWindowGetsItOnceWhenItAnswersAgain)
{
    TestWindow hung({.hold = true});
    const TestWindow quick({});
    ASSERT_TRUE(WaitUntil([&] { return ::IsHungAppWindow(hung.Handle()) != FALSE; }, 8000))
        << "the window never counted as hung";

    Broadcast(5000, 20000);
    EXPECT_EQ(quick.Handled(), 1);
    EXPECT_EQ(hung.Received(), 0) << "the call waited for the hung window";

    hung.Free();
    FinishBroadcasts();
    EXPECT_EQ(hung.Received(), 1);
    EXPECT_EQ(quick.Received(), 1);
}

// A window still busy when the longer bound ends never gets the message:
// the sends end there, whatever the window does later.
TEST(BroadcastWithin, TheSendsEndAtTheLongerBound)
{
    const TestWindow busy({.busyMs = 4000});

    Broadcast(500, 1500);
    FinishBroadcasts();
    EXPECT_EQ(busy.Received(), 0);

    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageTimeoutW(busy.Handle(), WM_NULL, 0, 0,
                                                               SMTO_NORMAL, 100, nullptr) != 0; },
                          8000));
    EXPECT_EQ(busy.Received(), 0) << "a send that had ended still reached the window";
}

// A hundred slow windows, each on its own thread: a few dozen sending threads
// serve them all, and each gets the message once.
TEST(BroadcastWithin, ABoundedPoolOfSendersServesManyWindows)
{
    constexpr int kWindows = 100;
    std::vector<std::unique_ptr<TestWindow>> windows;
    for (int i = 0; i < kWindows; ++i)
        windows.push_back(std::make_unique<TestWindow>(TestWindowBehaviour{.handleMs = 300}));
    const int before = ThreadsOfThisProcess();

    std::atomic<bool> sending{true};
    std::atomic<int> most{0};
    std::optional<CJoinedThread> watch(std::in_place, [&] {
        while (sending) {
            most = std::max(most.load(), ThreadsOfThisProcess());
            ::Sleep(20);
        }
    });
    Broadcast(100, 30000);
    FinishBroadcasts();
    sending = false;
    watch.reset();

    // The watch is one thread more.
    EXPECT_LE(most - before - 1, static_cast<int>(kMaxBroadcastSenders));
    for (const auto& window : windows)
        EXPECT_EQ(window->Handled(), 1);
}

// Out of memory while it lists the windows, the call fails before any window
// has the message, rather than reaching only some; the process goes on, and
// the next broadcast reaches every window.
TEST(BroadcastWithin, OutOfMemoryWhileItListsTheWindowsItFailsBeforeAnyWindowHasIt)
{
    const TestWindow window({});
    size_t failures = 0;
    {
        const FailingAllocations noMemory(FailingAllocations::Threads::Calling);
        EXPECT_THROW(Broadcast(2000, 5000), std::bad_alloc);
        failures = noMemory.Failures();
    }
    EXPECT_EQ(failures, 1u);
    FinishBroadcasts();
    EXPECT_EQ(window.Received(), 0);

    Broadcast(2000, 5000);
    FinishBroadcasts();
    EXPECT_EQ(window.Received(), 1);
}

// A hung window's errand is queued again every quarter of a second, and the
// queue grows a block now and then. Out of memory there, the sender ends
// that errand: the hung window goes without, the sends still end before
// their bound, and the next broadcast reaches every window, the hung one too.
TEST(BroadcastWithin, OutOfMemoryInASenderEndsItsErrandAndTheSendsStillEnd)
{
    constexpr DWORD kDeliverMs = 60000;
    TestWindow hung({.hold = true});
    const TestWindow quick({});
    ASSERT_TRUE(WaitUntil([&] { return ::IsHungAppWindow(hung.Handle()) != FALSE; }, 8000))
        << "the window never counted as hung";

    size_t failures = 0;
    ULONGLONG sendsTookMs = 0;
    {
        // The senders' allocations fail; the caller's do not.
        const FailingAllocations noMemory(FailingAllocations::Threads::Others);
        const ULONGLONG start = ::GetTickCount64();
        Broadcast(1000, kDeliverMs);
        FinishBroadcasts();
        sendsTookMs = ::GetTickCount64() - start;
        failures = noMemory.Failures();
    }
    EXPECT_GE(failures, 1u) << "no sender allocated";
    EXPECT_LT(sendsTookMs, kDeliverMs) << "the sends ran to their bound";
    EXPECT_EQ(quick.Received(), 1);

    hung.Free();
    Broadcast(5000, 20000);
    FinishBroadcasts();
    EXPECT_EQ(hung.Received(), 1) << "the hung window had the failed errand's message, or not the next";
    EXPECT_EQ(quick.Received(), 2);
}

namespace {

// A thread start that refuses, as CreateThread does when the process can make
// no more threads.
HANDLE RefuseThread(LPTHREAD_START_ROUTINE, LPVOID)
{
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

// Puts the layer's own thread start back however the test ends.
class RefusedSenderThreads {
public:
    RefusedSenderThreads() : m_own(ReplaceSenderThreadStart(RefuseThread)) {}
    ~RefusedSenderThreads() { ReplaceSenderThreadStart(m_own); }
    RefusedSenderThreads(const RefusedSenderThreads&) = delete;
    RefusedSenderThreads& operator=(const RefusedSenderThreads&) = delete;

private:
    SenderThreadStart m_own;
};

} // namespace

// While no sending thread can be made, the calling thread sends to the
// windows itself, one after another, each send bounded by what is left of
// its wait: the call ends within it, though a slow and a busy window would
// hold it for seconds. The quick windows, enumerated first as the newest,
// have the message; the busy one, which took none within the wait, never
// gets it. Once threads can be made again, the next broadcast reaches every
// window.
TEST(BroadcastWithin, WithoutSendingThreadsTheCallerSendsInTurnWithinItsWait)
{
    constexpr DWORD kWaitMs = 500;
    const TestWindow busy({.busyMs = 3000});
    const TestWindow slow({.handleMs = 3000});
    const TestWindow quick[] = {TestWindow({}), TestWindow({}), TestWindow({})};
    ULONGLONG took = 0;
    int threadsMade = 0;
    {
        const RefusedSenderThreads refused;
        const int before = ThreadsOfThisProcess();
        const ULONGLONG start = ::GetTickCount64();
        Broadcast(kWaitMs, 20000);
        took = ::GetTickCount64() - start;
        threadsMade = ThreadsOfThisProcess() - before;
        FinishBroadcasts();
    }
    EXPECT_EQ(threadsMade, 0);
    // Well below the slow and the busy windows' 3 s, with room for a busy machine.
    EXPECT_LT(took, kWaitMs + 2000) << "the call waited for the slow or the busy window";
    for (const TestWindow& window : quick)
        EXPECT_EQ(window.Handled(), 1) << "a quick window";
    EXPECT_LE(slow.Received(), 1);
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageTimeoutW(busy.Handle(), WM_NULL, 0, 0,
                                                               SMTO_NORMAL, 100, nullptr) != 0; },
                          10000));
    EXPECT_EQ(busy.Received(), 0) << "a send that had ended still reached the window";

    const int slowBefore = slow.Received();
    Broadcast(kWaitMs, 20000);
    FinishBroadcasts();
    for (const TestWindow& window : quick)
        EXPECT_EQ(window.Handled(), 2) << "a quick window";
    EXPECT_EQ(busy.Received(), 1);
    EXPECT_EQ(slow.Received(), slowBefore + 1);
}
