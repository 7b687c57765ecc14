#pragma once
// Worker threads. Not the class library's AfxBeginThread: no thread object
// is made or handed back, only whether the thread started.

#include "platform/Handle.h"

#include <windows.h>

#include <functional>
#include <memory>

using WorkerThreadProc = UINT (*)(LPVOID param);

// Starts proc(param) on a new thread at once, at normal priority with the
// default stack; the thread is not held. Answers false when it could not start.
bool StartWorkerThread(WorkerThreadProc proc, LPVOID param);

// A thread that runs one function and is waited for: the destructor returns
// once the function has ended. The layer's own, on CreateThread, rather than
// std::thread, which links the runtime's whole thread library into the program.
class CJoinedThread {
public:
    // Starts work on a new thread at once; Started() answers whether it did.
    explicit CJoinedThread(std::function<void()> work);
    CJoinedThread(CJoinedThread&&) noexcept = default;
    CJoinedThread& operator=(CJoinedThread&&) = delete;
    ~CJoinedThread();

    bool Started() const { return static_cast<bool>(m_thread); }

private:
    // On the heap, so that a move leaves the running thread's function in place.
    std::unique_ptr<std::function<void()>> m_work;
    CHandle m_thread;
};
