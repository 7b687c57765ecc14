#include "platform/Broadcast.h"

#include "platform/Thread.h"

#include <atomic>
#include <vector>

namespace {

BOOL CALLBACK AddWindow(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> windows;
    ::EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Set once the last of the sends has come back.
struct Sends {
    std::atomic<size_t> left;
    HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    explicit Sends(size_t count) : left(count) {}
    ~Sends()
    {
        if (done)
            ::CloseHandle(done);
    }
    void OneBack()
    {
        if (--left == 0 && done)
            ::SetEvent(done);
    }
};

} // namespace

// The system sends a message that carries data (as this one may) only
// synchronously, so each window gets its own sending thread, and all wait
// at once. Each send gives up at the common deadline.
void BroadcastWithin(UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    const std::vector<HWND> windows = TopLevelWindows();
    Sends sends(windows.size());
    std::vector<CJoinedThread> senders;
    senders.reserve(windows.size());
    for (const HWND window : windows) {
        auto send = [=, &sends] {
            const ULONGLONG now = ::GetTickCount64();
            if (now < deadline)
                ::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG,
                                      static_cast<UINT>(deadline - now), nullptr);
            sends.OneBack();
        };
        if (!senders.emplace_back(send).Started())
            send();
    }

    // The calling thread's own windows, and any window that sends to it while
    // it handles the broadcast, are served while it waits.
    MSG msg;
    for (;;) {
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        const ULONGLONG now = ::GetTickCount64();
        if (sends.left == 0 || now >= deadline || !sends.done)
            break;
        ::MsgWaitForMultipleObjectsEx(1, &sends.done, static_cast<DWORD>(deadline - now),
                                      QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
    }
    // The senders are waited for as they go out of scope, before the count they report to.
}
