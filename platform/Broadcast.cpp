#include "platform/Broadcast.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> windows;
    ::EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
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
    std::vector<std::thread> senders;
    senders.reserve(windows.size());
    for (const HWND window : windows) {
        auto send = [=, &sends] {
            const ULONGLONG now = ::GetTickCount64();
            if (now < deadline)
                ::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG,
                                      static_cast<UINT>(deadline - now), nullptr);
            sends.OneBack();
        };
        try {
            senders.emplace_back(send);
        } catch (const std::system_error&) {
            send();
        }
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
    for (std::thread& sender : senders)
        sender.join();
}
