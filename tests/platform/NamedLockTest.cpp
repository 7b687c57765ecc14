// CNamedLock against real holders: threads of ours, a thread that dies with
// the lock, a holder that never gives it back, and another kind of object
// under its name.

#include "platform/NamedLock.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace {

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
        const CNamedLock lock(name, 5000);
        firstHolds = lock.IsHeld();
        ::Sleep(300);
        firstDone = true;
    });
    while (!firstHolds)
        ::Sleep(1);
    std::optional<CJoinedThread> second(std::in_place, [&] {
        const CNamedLock lock(name, 5000);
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
            const CNamedLock lock(name, kBoundMs);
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

TEST(NamedLockTest, AHolderThatEndedWithoutGivingItBackLeavesItToTheNext)
{
    const std::wstring name = UniqueName();
    CJoinedThread([&name] { ::CreateMutexW(nullptr, TRUE, name.c_str()); });
    const CNamedLock lock(name, 1000);
    EXPECT_TRUE(lock.IsHeld());
}

// A holder that keeps the lock beyond the bound is no holder of ours: the
// wait ends without the lock, and the owner says so.
TEST(NamedLockTest, AHolderThatNeverGivesItBackEndsTheWaitWithoutTheLock)
{
    const std::wstring name = UniqueName();
    const ForeignHolder foreign(name);
    const CNamedLock lock(name, 300);
    EXPECT_FALSE(lock.IsHeld());
}

TEST(NamedLockTest, AnObjectOfAnotherKindUnderTheNameIsNoLock)
{
    const std::wstring name = UniqueName();
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(event, nullptr);
    {
        const CNamedLock lock(name, 300);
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
        const CNamedLock lock(name, 1000);
        holds = lock.IsHeld();
        ::Sleep(100);
        ::SendMessageW(window, WM_NULL, 0, 0);
    });
    while (!holds)
        ::Sleep(1);
    {
        const CNamedLock lock(name, 1000);
        EXPECT_TRUE(lock.IsHeld());
    }
    holder.reset();
    ::DestroyWindow(window);
}

} // namespace
