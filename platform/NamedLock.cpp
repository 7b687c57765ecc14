#include "platform/NamedLock.h"

#include "platform/ObjectScope.h"
#include "platform/Thread.h"

#include <algorithm>
#include <utility>

namespace {

// The named locks that the calling thread holds, the one taken last first.
thread_local CNamedLock* t_heldLocks = nullptr;

// A taking of the lock adds this to the shared count, a step of progress
// one: the bits above it count the takings, which tell one holder's turn
// from the next. A turn of over a million steps is seen as two.
constexpr LONG kTaking = 1 << 20;

LONG ReadCount(volatile LONG* count)
{
    return count ? ::InterlockedCompareExchange(count, 0, 0) : 0;
}

void Add(volatile LONG* count, LONG amount)
{
    if (count)
        ::InterlockedExchangeAdd(count, amount);
}

LONG Takings(LONG count)
{
    return static_cast<LONG>(static_cast<ULONG>(count) / kTaking);
}

} // namespace

// The count is named for the takings of the lock, which were all that it
// counted at first: copies of the program that add one for a taking share it
// still, and their turns count as progress of the turn before.
CNamedLock::CNamedLock(const std::wstring& name, DWORD stallBoundMs, DWORD turnBoundMs)
    : m_mutex(::CreateMutexW(nullptr, FALSE, ScopedObjectName(name).c_str())),
      m_progressBlock(name + L".Turns", sizeof(LONG))
{
    if (!m_mutex)
        return;
    m_progress = static_cast<volatile LONG*>(m_progressBlock.Data());

    // The waiter looks a few times per bound, so that it gives up soon after
    // a bound has passed.
    const DWORD lookEveryMs = std::max<DWORD>(std::min(stallBoundMs, turnBoundMs) / 4, 1);
    LONG seen = ReadCount(m_progress);
    ULONGLONG lastProgress = ::GetTickCount64();
    ULONGLONG turnSeenFrom = lastProgress;
    for (;;) {
        const DWORD waited = WaitHandlingSentMessages(m_mutex.Get(), lookEveryMs);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            m_held = true;
            Add(m_progress, kTaking);
            m_outer = std::exchange(t_heldLocks, this);
            return;
        }
        if (waited != WAIT_TIMEOUT)
            return;
        const ULONGLONG now = ::GetTickCount64();
        if (const LONG count = ReadCount(m_progress); count != seen) {
            if (Takings(count) != Takings(seen))
                turnSeenFrom = now;
            seen = count;
            lastProgress = now;
        }
        if (now - lastProgress >= stallBoundMs || now - turnSeenFrom >= turnBoundMs)
            return;
    }
}

CNamedLock::~CNamedLock()
{
    if (!m_held)
        return;
    CNamedLock** link = &t_heldLocks;
    while (*link && *link != this)
        link = &(*link)->m_outer;
    if (*link)
        *link = m_outer;
    ::ReleaseMutex(m_mutex.Get());
}

void NoteLockProgress()
{
    for (CNamedLock* lock = t_heldLocks; lock; lock = lock->m_outer)
        Add(lock->m_progress, 1);
}
