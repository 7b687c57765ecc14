// CNamedLock against real holders: threads of ours and processes of their
// own, holders that make progress and one that stops, a thread that dies with
// the lock, a holder that never gives it back, and another kind of object
// under its name.

#include "platform/NamedLock.h"
#include "platform/Thread.h"

#include "tests/support/HostPaths.h"
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// For the cases that are not about the bound of one holder's turn.
constexpr DWORD kNoTurnBound = INFINITE;

// A name that no other test, and no other run of this one, uses at the same time.
std::wstring UniqueName()
{
    static std::atomic<int> count{0};
    return L"Quenlor.Pivora.LayerTest." + std::to_wstring(::GetCurrentProcessId()) + L"." +
           std::to_wstring(++count);
}

// Holds a mutex of that name without the lock's own bookkeeping, as a process
// that took the name for itself would, until the object goes.
class ForeignHolder {
public:
    explicit ForeignHolder(const std::wstring& name)
    {
        m_thread.emplace([this, name] {
            const HANDLE mutex = ::CreateMutexW(nullptr, TRUE, name.c_str());
            m_holding = true;
            while (!m_release)
                ::Sleep(5);
            ::ReleaseMutex(mutex);
            ::CloseHandle(mutex);
        });
        while (!m_holding)
            ::Sleep(1);
    }
    ~ForeignHolder()
    {
        m_release = true;
        m_thread.reset();
    }
    ForeignHolder(const ForeignHolder&) = delete;
    ForeignHolder& operator=(const ForeignHolder&) = delete;

private:
    std::optional<CJoinedThread> m_thread;
    std::atomic<bool> m_holding{false};
    std::atomic<bool> m_release{false};
};

TEST(NamedLockTest, ASecondHolderWaitsUntilTheFirstGivesTheLockBack)
{
    const std::wstring name = UniqueName();
    std::atomic<bool> firstHolds{false}, firstDone{false}, secondHeldEarly{false};
    std::atomic<bool> secondHeld{false};
    std::optional<CJoinedThread> first(std::in_place, [&] {
        const CNamedLock lock(name, 5000, kNoTurnBound);
        firstHolds = lock.IsHeld();
        ::Sleep(300);
        firstDone = true;
    });
    while (!firstHolds)
        ::Sleep(1);
    std::optional<CJoinedThread> second(std::in_place, [&] {
        const CNamedLock lock(name, 5000, kNoTurnBound);
        secondHeld = lock.IsHeld();
        secondHeldEarly = !firstDone;
    });
    first.reset();
    second.reset();
    EXPECT_TRUE(secondHeld);
    EXPECT_FALSE(secondHeldEarly) << "both held the lock at once";
}

// Each holder keeps the lock for most of the bound, so that the last one
// waits several bounds in all: the bound counts per holder.
TEST(NamedLockTest, HoldersQueuedBehindOneAnotherAllGetTheirTurn)
{
    const std::wstring name = UniqueName();
    constexpr DWORD kBoundMs = 400;
    constexpr int kHolders = 6;
    std::atomic<int> held{0}, inside{0}, overlaps{0};
    std::vector<CJoinedThread> holders;
    for (int i = 0; i < kHolders; ++i)
        holders.emplace_back([&] {
            const CNamedLock lock(name, kBoundMs, kNoTurnBound);
            if (!lock.IsHeld())
                return;
            ++held;
            if (++inside > 1)
                ++overlaps;
            ::Sleep(kBoundMs * 3 / 4);
            --inside;
        });
    holders.clear();
    EXPECT_EQ(held, kHolders);
    EXPECT_EQ(overlaps, 0);
}

// A holder keeps the lock for several bounds, and makes progress all along
// or only for a while: the waiter waits for the one that keeps making
// progress, and gives up on the other once it has made none for the bound,
// while it still holds the lock, never sooner.
TEST(NamedLockTest, TheWaiterWaitsForAHolderThatMakesProgressAndGivesUpOnOneThatStops)
{
    constexpr DWORD kBoundMs = 1000;
    constexpr DWORD kStepMs = 20;
    const struct {
        const char* what;
        int steps;          // the holder's steps with progress, one per kStepMs
        bool stops;         // whether it then stops making progress, holding on
        bool waitedFor;
    } cases[] = {
        {"progress for two bounds", 2 * kBoundMs / kStepMs, false, true},
        {"progress for a bound, then none", kBoundMs / kStepMs, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring name = UniqueName();
        std::atomic<bool> holds{false}, waiterDone{false};
        std::atomic<ULONGLONG> lastProgress{0};
        std::optional<CJoinedThread> holder(std::in_place, [&] {
            const CNamedLock lock(name, kBoundMs, kNoTurnBound);
            holds = lock.IsHeld();
            for (int step = 0; step < c.steps; ++step) {
                ::Sleep(kStepMs);
                NoteLockProgress();
                lastProgress = ::GetTickCount64();
            }
            while (c.stops && !waiterDone)
                ::Sleep(5);
        });
        while (!holds)
            ::Sleep(1);
        bool held = false;
        {
            const CNamedLock lock(name, kBoundMs, kNoTurnBound);
            held = lock.IsHeld();
        }
        const ULONGLONG gaveUp = ::GetTickCount64();
        waiterDone = true;
        holder.reset();
        EXPECT_EQ(held, c.waitedFor);
        if (!held) {
            EXPECT_GE(gaveUp - lastProgress, kBoundMs) << "the waiter gave up too soon";
        }
    }
}

// A holder that makes progress all along is waited for up to the bound of
// one holder's turn, never longer and never less, however it bumps the
// progress; holders that each keep the lock for less than that all get their
// turns, though their queue lasts several such bounds.
TEST(NamedLockTest, TheWaiterWaitsForOneHolderAtMostTheTurnBound)
{
    constexpr DWORD kStallMs = 1000;
    constexpr DWORD kTurnMs = 1500;
    {
        const std::wstring name = UniqueName();
        std::atomic<bool> holds{false}, waiterDone{false};
        std::optional<CJoinedThread> holder(std::in_place, [&] {
            const CNamedLock lock(name, kStallMs, kTurnMs);
            holds = lock.IsHeld();
            while (!waiterDone) {
                ::Sleep(20);
                NoteLockProgress();
            }
        });
        while (!holds)
            ::Sleep(1);
        const ULONGLONG asked = ::GetTickCount64();
        bool held = true;
        {
            const CNamedLock lock(name, kStallMs, kTurnMs);
            held = lock.IsHeld();
        }
        const ULONGLONG waited = ::GetTickCount64() - asked;
        waiterDone = true;
        holder.reset();
        EXPECT_FALSE(held) << "a holder that never ends was waited for to its end";
        EXPECT_GE(waited, kTurnMs) << "the waiter gave up before the turn bound";
    }
    {
        const std::wstring name = UniqueName();
        constexpr int kHolders = 5;
        std::atomic<int> held{0};
        std::vector<CJoinedThread> holders;
        for (int at = 0; at < kHolders; ++at)
            holders.emplace_back([&] {
                const CNamedLock lock(name, kStallMs, kTurnMs);
                if (!lock.IsHeld())
                    return;
                ++held;
                for (int step = 0; step < 30; ++step) {
                    ::Sleep(20);
                    NoteLockProgress();
                }
            });
        holders.clear();
        EXPECT_EQ(held, kHolders);
    }
}

// The progress that a thread reports reaches the waiters of every lock that
// it holds, and of none that it does not: a thread that holds no lock, or
// holds another, keeps no waiter waiting.
TEST(NamedLockTest, ProgressReachesTheWaitersOfTheLocksTheThreadHolds)
{
    constexpr DWORD kBoundMs = 500;
    const std::wstring outer = UniqueName(), inner = UniqueName(), other = UniqueName();
    std::atomic<bool> holds{false}, waitersDone{false};
    std::optional<CJoinedThread> holder(std::in_place, [&] {
        const CNamedLock outerLock(outer, kBoundMs, kNoTurnBound);
        const CNamedLock innerLock(inner, kBoundMs, kNoTurnBound);
        holds = outerLock.IsHeld() && innerLock.IsHeld();
        while (!waitersDone) {
            ::Sleep(20);
            NoteLockProgress();
        }
    });
    while (!holds)
        ::Sleep(1);
    const ForeignHolder foreign(other);
    std::optional<CJoinedThread> bystander(std::in_place, [&] {
        while (!waitersDone) {
            ::Sleep(20);
            NoteLockProgress();
        }
    });
    std::atomic<int> gaveUp{0};
    std::vector<CJoinedThread> waiters;
    for (const std::wstring* name : {&outer, &inner})
        waiters.emplace_back([&, name] {
            const CNamedLock lock(*name, kBoundMs, kNoTurnBound);
            gaveUp += !lock.IsHeld();
        });
    std::optional<bool> otherHeld;
    {
        const CNamedLock lock(other, kBoundMs, kNoTurnBound);
        otherHeld = lock.IsHeld();
    }
    EXPECT_EQ(otherHeld, false) << "progress of a thread that does not hold it kept the wait going";
    ::Sleep(3 * kBoundMs);
    waitersDone = true;
    holder.reset();
    bystander.reset();
    waiters.clear();
    EXPECT_EQ(gaveUp, 0) << "a waiter gave up on a holder at work";
}

// Sixteen holders in processes of their own, started at once, each holding
// the lock for longer than the bound while it makes progress: every one gets
// its turn, the last after sixteen such turns. A process that is merely not
// given a processor makes no progress either: the bound is one that a busy
// machine keeps while all of them start beside other work, not the shorter
// one that a quiet machine would.
TEST(NamedLockTest, HoldersOfManyProcessesSlowerThanTheBoundAllGetTheirTurn)
{
    constexpr int kHolders = 16;
    constexpr DWORD kBoundMs = 1000;
    // Thirty steps of 50 ms: each holder holds the lock for half as long
    // again as the bound.
    const std::wstring line = L"\"" + HostPath(LOCK_HOLDER_EXE) + L"\" " + UniqueName() + L" " +
                              std::to_wstring(kBoundMs) + L" 30 50";
    std::vector<std::unique_ptr<Process>> holders;
    for (int at = 0; at < kHolders; ++at)
        holders.push_back(std::make_unique<Process>(line));
    for (const auto& holder : holders)
        holder->Resume();
    int gaveUp = 0;
    for (const auto& holder : holders) {
        ASSERT_TRUE(holder->Ended(120000)) << "a holder did not end";
        gaveUp += holder->ExitCode() != 0;
    }
    EXPECT_EQ(gaveUp, 0) << "of " << kHolders << " holders";
}

TEST(NamedLockTest, AHolderThatEndedWithoutGivingItBackLeavesItToTheNext)
{
    const std::wstring name = UniqueName();
    CJoinedThread([&name] { ::CreateMutexW(nullptr, TRUE, name.c_str()); });
    const CNamedLock lock(name, 1000, kNoTurnBound);
    EXPECT_TRUE(lock.IsHeld());
}

// A holder that keeps the lock beyond the bound is no holder of ours: the
// wait ends without the lock, and the owner says so.
TEST(NamedLockTest, AHolderThatNeverGivesItBackEndsTheWaitWithoutTheLock)
{
    const std::wstring name = UniqueName();
    const ForeignHolder foreign(name);
    const CNamedLock lock(name, 300, kNoTurnBound);
    EXPECT_FALSE(lock.IsHeld());
}

TEST(NamedLockTest, AnObjectOfAnotherKindUnderTheNameIsNoLock)
{
    const std::wstring name = UniqueName();
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(event, nullptr);
    {
        const CNamedLock lock(name, 300, kNoTurnBound);
        EXPECT_FALSE(lock.IsHeld());
    }
    ::CloseHandle(event);
}

// The holder sends to the waiter's window before it gives the lock back; a
// waiter that handled no messages would keep it from ever doing so.
TEST(NamedLockTest, TheWaiterHandlesWhatTheHolderSendsToItsWindows)
{
    const std::wstring name = UniqueName();
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"waiter", WS_POPUP, 0, 0, 10, 10,
                                          nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    std::atomic<bool> holds{false};
    std::optional<CJoinedThread> holder(std::in_place, [&] {
        const CNamedLock lock(name, 1000, kNoTurnBound);
        holds = lock.IsHeld();
        ::Sleep(100);
        ::SendMessageW(window, WM_NULL, 0, 0);
    });
    while (!holds)
        ::Sleep(1);
    {
        const CNamedLock lock(name, 1000, kNoTurnBound);
        EXPECT_TRUE(lock.IsHeld());
    }
    holder.reset();
    ::DestroyWindow(window);
}

} // namespace
