#pragma once
// A lock that every process of the session shares by its name, and the
// progress that its holders report to those who wait for it.

#include "platform/Handle.h"
#include "platform/SharedMemory.h"

#include <windows.h>

#include <string>

// Takes the lock of this name on construction and gives it back on
// destruction, on the same thread. A holder that ended without giving it back
// leaves it to the next.
//
// The wait is bounded twice for each holder in turn. The lock's own holders
// report their progress as they work (NoteLockProgress), and the lock's
// passing from one holder to the next counts as progress too: once no
// progress has been made for stallBoundMs, the holder is stuck and the
// waiter gives up. And whatever progress is reported, by a holder of ours or
// by a process that took the name for its own, the waiter waits for one
// holder no longer than turnBoundMs, which no holder at work reaches. The
// bounds count per holder: holders queued behind one another all get their
// turns, however long the queue. When the name belongs to an object of
// another kind, the lock cannot be made at all. Either way the owner holds
// nothing, and says so: a caller must never go on as though it held the lock.
//
// While it waits, the calling thread handles the messages sent to it, so that
// a holder that sends to this thread's windows is not held up.
class CNamedLock {
public:
    CNamedLock(const std::wstring& name, DWORD stallBoundMs, DWORD turnBoundMs);
    ~CNamedLock();
    CNamedLock(const CNamedLock&) = delete;
    CNamedLock& operator=(const CNamedLock&) = delete;

    bool IsHeld() const { return m_held; }

private:
    friend void NoteLockProgress();

    // Closed after the destructor has given the lock back.
    CHandle m_mutex;
    // The lock's takings and its holders' progress, in one count that all
    // of them share; null when it could not be made, and the bounds then
    // count from the start of the wait.
    CSharedMemory m_progressBlock;
    volatile LONG* m_progress = nullptr;
    bool m_held = false;
    // The lock that the same thread took before this one and still holds.
    CNamedLock* m_outer = nullptr;
};

// Tells whoever waits for a named lock that the calling thread holds that
// its holder is at work: a holder calls it at each step of a long run (an
// item written, a value saved), at least once per stall bound. Cheap, and
// nothing happens on a thread that holds no lock.
void NoteLockProgress();
