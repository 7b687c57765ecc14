#include "platform/Thread.h"

#include "platform/Handle.h"

#include <optional>

namespace {

// A work that fails (out of memory) ends its thread with exit code 1, not the
// process; nothing unwinds into the system's code. Whatever the work must
// undo on the way out, its own destructors do.
DWORD WINAPI RunJoined(LPVOID work)
{
    try {
        (*static_cast<std::function<void()>*>(work))();
        return 0;
    } catch (...) {
        return 1;
    }
}

// Waits for object, handling the sent messages and, with timers, dispatching
// the thread's timer messages as they come due.
DWORD WaitHandling(HANDLE object, DWORD timeoutMs, bool timers)
{
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    const DWORD wakeMask = timers ? QS_SENDMESSAGE | QS_TIMER : QS_SENDMESSAGE;
    MSG msg;
    for (;;) {
        const ULONGLONG now = ::GetTickCount64();
        const DWORD left = timeoutMs == INFINITE
                               ? INFINITE
                               : static_cast<DWORD>(now < deadline ? deadline - now : 0);
        const DWORD waited =
            ::MsgWaitForMultipleObjectsEx(1, &object, left, wakeMask, MWMO_INPUTAVAILABLE);
        if (waited != WAIT_OBJECT_0 + 1)
            return waited;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        while (timers && ::PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
            ::DispatchMessageW(&msg);
    }
}

} // namespace

DWORD WaitHandlingSentMessages(HANDLE object, DWORD timeoutMs)
{
    return WaitHandling(object, timeoutMs, false);
}

DWORD WaitHandlingTimers(HANDLE object, DWORD timeoutMs)
{
    return WaitHandling(object, timeoutMs, true);
}

bool RunWaitingForWorker(const std::function<void()>& work)
{
    bool done = false;
    const auto run = [&work, &done] {
        try {
            work();
            done = true;
        } catch (...) {
        }
    };
    // The event is set however the work ends, or this thread would wait for
    // it without end.
    const CHandle ended(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::optional<CJoinedThread> worker;
    if (ended)
        worker.emplace([&run, &ended] {
            run();
            ::SetEvent(ended.Get());
        });
    if (worker && worker->Started())
        WaitHandlingTimers(ended.Get(), INFINITE);
    else
        run();
    return done;
}

CJoinedThread::CJoinedThread(std::function<void()> work)
    : m_work(std::make_unique<std::function<void()>>(std::move(work))),
      m_thread(::CreateThread(nullptr, 0, RunJoined, m_work.get(), 0, nullptr))
{
}

CJoinedThread::~CJoinedThread()
{
    if (m_thread)
        WaitHandlingSentMessages(m_thread.Get(), INFINITE);
}
