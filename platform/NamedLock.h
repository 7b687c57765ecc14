#pragma once
// A lock that every process of the session shares by its name, and the
// progress that its holders report to those who wait for it.

#include "platform/Handle.h"

#include <windows.h>

#include <string>

// Takes the lock of this name on construction and gives it back on
// destruction, on the same thread. A holder that ended without giving it back
// leaves it to the next.
//
// The wait is bounded by the holder's progress, not by the length of its
// turn. The lock's own holders report their progress as they work
// (NoteLockProgress), and the lock's passing from one holder to the next
// counts as progress too: a waiter waits as long as holders keep making
// progress, however long each turn lasts, so that holders queued behind one
// another all get theirs. Once no progress has been made for stallBoundMs,
// the lock is held by someone else (a process that took the name for its own)
// or by a holder that is stuck, and the waiter gives up. When the name belongs
// to an object of another kind, the lock cannot be made at all. Either way the
// owner holds nothing, and says so: a caller must never go on as though it
// held the lock.
//
// While it waits, the calling thread handles the messages sent to it, so that
// a holder that sends to this thread's windows is not held up.
class CNamedLock {
public:
    CNamedLock(const std::wstring& name, DWORD stallBoundMs);
    ~CNamedLock();
    CNamedLock(const CNamedLock&) = delete;
    CNamedLock& operator=(const CNamedLock&) = delete;

    bool IsHeld() const { return m_held; }

private:
    friend void NoteLockProgress();

    // Closed after the destructor has given the lock back.
    CHandle m_mutex;
    // The progress of every holder, shared by all of them; null when it could
    // not be made, and the bound then counts from the start of the wait.
    CHandle m_progressMapping;
    CMappedView m_progressView;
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
