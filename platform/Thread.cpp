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
