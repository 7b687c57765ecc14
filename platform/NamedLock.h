#pragma once
// A lock that every process of the session shares by its name.

#include "platform/Handle.h"

#include <windows.h>

#include <string>

// Takes the lock of this name on construction and gives it back on
// destruction, on the same thread. A holder that ended without giving it back
// leaves it to the next.
//
// The wait is bounded. The lock's own holders each keep it for holderBoundMs
// at most, so a lock that one holder keeps longer than that is held by someone
// else (a process that took the name for its own, or a holder that hangs):
// the waiter then gives up. The bound runs anew each time the lock passes from
// one of its holders to the next, so that holders queued behind one another
// all get their turn. When the name belongs to an object of another kind, the
// lock cannot be made at all. Either way the owner holds nothing, and says so:
// a caller must never go on as though it held the lock.
//
// While it waits, the calling thread handles the messages sent to it, so that
// a holder that sends to this thread's windows is not held up.
class CNamedLock {
public:
    CNamedLock(const std::wstring& name, DWORD holderBoundMs);
    ~CNamedLock();
    CNamedLock(const CNamedLock&) = delete;
    CNamedLock& operator=(const CNamedLock&) = delete;

    bool IsHeld() const { return m_held; }

private:
    // Closed after the destructor has given the lock back.
    CHandle m_mutex;
    // How often the lock has been taken, shared by every holder; null when it
    // could not be made, and the bound then counts from the start of the wait.
    CHandle m_turnsMapping;
    CMappedView m_turnsView;
    volatile LONG* m_turns = nullptr;
    bool m_held = false;
};
