#include "platform/NamedLock.h"

#include "platform/Thread.h"

#include <algorithm>
#include <utility>

namespace {

// The named locks that the calling thread holds, the one taken last first.
thread_local CNamedLock* t_heldLocks = nullptr;

LONG ReadProgress(volatile LONG* progress)
{
    return ::InterlockedCompareExchange(progress, 0, 0);
}

} // namespace

CNamedLock::CNamedLock(const std::wstring& name, DWORD stallBoundMs)
    : m_mutex(::CreateMutexW(nullptr, FALSE, name.c_str()))
{
    if (!m_mutex)
        return;
    // Named for the takings of the lock, which were all that it counted at
    // first: copies of the program that count only those share it still.
    const std::wstring progressName = name + L".Turns";
    m_progressMapping.Reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                                 0, sizeof(LONG), progressName.c_str()));
    if (m_progressMapping)
        m_progressView.Reset(
            ::MapViewOfFile(m_progressMapping.Get(), FILE_MAP_WRITE, 0, 0, sizeof(LONG)));
    m_progress = static_cast<volatile LONG*>(m_progressView.Get());

    // The waiter looks at the progress a few times per bound, so that it
    // gives up soon after the bound has passed without any.
    const DWORD lookEveryMs = std::max<DWORD>(stallBoundMs / 4, 1);
    LONG seen = m_progress ? ReadProgress(m_progress) : 0;
    ULONGLONG lastProgress = ::GetTickCount64();
    for (;;) {
        const DWORD waited = WaitHandlingSentMessages(m_mutex.Get(), lookEveryMs);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            m_held = true;
            if (m_progress)
                ::InterlockedIncrement(m_progress);
            m_outer = std::exchange(t_heldLocks, this);
            return;
        }
        if (waited != WAIT_TIMEOUT)
            return;
        const ULONGLONG now = ::GetTickCount64();
        const LONG progress = m_progress ? ReadProgress(m_progress) : seen;
        if (progress != seen) {
            seen = progress;
            lastProgress = now;
        } else if (now - lastProgress >= stallBoundMs) {
            return;
        }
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
        if (lock->m_progress)
            ::InterlockedIncrement(lock->m_progress);
}
