#pragma once
// Worker threads, and waits that leave a user-interface thread responsive.

#include "platform/Handle.h"

#include <windows.h>

#include <functional>
#include <memory>

// Waits until object is signalled or timeoutMs have passed, and answers as
// WaitForSingleObject does. Meanwhile the calling thread handles the messages
// that other threads send to it, so that a thread (or process) that sends to
// this thread's windows while it is waited for can go on; posted messages stay
// queued.
DWORD WaitHandlingSentMessages(HANDLE object, DWORD timeoutMs);

// As WaitHandlingSentMessages, and the calling thread's timers come due
// meanwhile (the wait cursor's delayed picture among them). No other posted
// message is handled: no input reaches a window while it waits.
DWORD WaitHandlingTimers(HANDLE object, DWORD timeoutMs);

// Runs work on a thread of its own and waits here until it has ended; this
// thread meanwhile handles the messages sent to it and its timers (the wait
// cursor's picture among them) but takes no input. Without a thread, work runs
// here. False when work failed (threw): it went as far as it got.
bool RunWaitingForWorker(const std::function<void()>& work);

// A thread that runs one function and is waited for: the destructor returns
// once the function has ended, handling the messages sent to the waiting
// thread meanwhile. It starts at once, at normal priority with the default
// stack. A work that throws ends there: its thread ends and the process goes
// on. Not the class library's AfxBeginThread, which hands back a thread
// object that nothing waits for. The layer's own, on CreateThread, rather than
// std::thread, which links the runtime's whole thread library into the program.
class CJoinedThread {
public:
    // Starts work on a new thread at once; Started() answers whether it did.
    explicit CJoinedThread(std::function<void()> work);
    CJoinedThread(CJoinedThread&&) noexcept = default;
    CJoinedThread& operator=(CJoinedThread&&) = delete;
    ~CJoinedThread();

    bool Started() const { return static_cast<bool>(m_thread); }
    // Signalled once the thread has ended, however it ended; null when it
    // did not start.
    HANDLE Handle() const { return m_thread.Get(); }

private:
    // On the heap, so that a move leaves the running thread's function in place.
    std::unique_ptr<std::function<void()>> m_work;
    CHandle m_thread;
};
