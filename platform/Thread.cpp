#include "platform/Thread.h"

#include "platform/Handle.h"

#include <memory>

namespace {

struct ThreadStart {
    WorkerThreadProc proc;
    LPVOID param;
};

DWORD WINAPI RunThread(LPVOID start)
{
    const std::unique_ptr<ThreadStart> owned(static_cast<ThreadStart*>(start));
    return owned->proc(owned->param);
}

DWORD WINAPI RunJoined(LPVOID work)
{
    (*static_cast<std::function<void()>*>(work))();
    return 0;
}

} // namespace

bool StartWorkerThread(WorkerThreadProc proc, LPVOID param)
{
    auto start = std::make_unique<ThreadStart>(ThreadStart{proc, param});
    const CHandle thread(::CreateThread(nullptr, 0, RunThread, start.get(), 0, nullptr));
    if (!thread)
        return false;
    start.release();
    return true;
}

CJoinedThread::CJoinedThread(std::function<void()> work)
    : m_work(std::make_unique<std::function<void()>>(std::move(work))),
      m_thread(::CreateThread(nullptr, 0, RunJoined, m_work.get(), 0, nullptr))
{
}

CJoinedThread::~CJoinedThread()
{
    if (m_thread)
        ::WaitForSingleObject(m_thread.Get(), INFINITE);
}
