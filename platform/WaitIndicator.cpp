#include "platform/WaitIndicator.h"

#include "platform/Metrics.h"
#include "platform/Wnd.h"

#include <map>
#include <utility>

namespace {

// The picture and the square around it, in pixels at 96 dots per inch.
constexpr int kPictureAt96Dpi = 32;
constexpr int kSquareAt96Dpi = 40;

// The indicators whose delay runs, by thread and thread timer. An indicator
// leaves it before it goes, whichever thread destroys it, so that a timer
// that comes due afterwards finds nothing.
struct PendingIndicators {
    SRWLOCK lock = SRWLOCK_INIT;
    std::map<std::pair<DWORD, UINT_PTR>, CWaitIndicator*> byTimer;
};

// Holds the lock of the pending indicators for its lifetime. A lock of the
// system's rather than std::mutex, which reports a failure by throwing
// std::system_error and so links the runtime's error categories (8 KB) into
// the program; this one cannot fail.
class CPendingLock {
public:
    explicit CPendingLock(PendingIndicators& pending) : m_lock(pending.lock)
    {
        ::AcquireSRWLockExclusive(&m_lock);
    }
    ~CPendingLock() { ::ReleaseSRWLockExclusive(&m_lock); }
    CPendingLock(const CPendingLock&) = delete;
    CPendingLock& operator=(const CPendingLock&) = delete;

private:
    SRWLOCK& m_lock;
};

PendingIndicators& Pending()
{
    static PendingIndicators pending;
    return pending;
}

} // namespace

CWaitIndicator::~CWaitIndicator()
{
    CancelDelay();
    if (m_hWnd && IsWindowOnCallingThread(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

void CWaitIndicator::Show()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        return;
    RegisterWindowClassOnce(kWaitIndicatorClass, WindowProc, IDC_WAIT, COLOR_WINDOW);
    const RECT area = WorkAreaOf(nullptr);
    const int side = ScaleToScreen(kSquareAt96Dpi);
    m_hWnd = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                               kWaitIndicatorClass, L"", WS_POPUP | WS_BORDER,
                               (area.left + area.right - side) / 2,
                               (area.top + area.bottom - side) / 2, side, side, nullptr, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
    if (m_hWnd) {
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        ::UpdateWindow(m_hWnd);
    }
}

// Without a timer the picture goes up at once, as it did before delays.
void CWaitIndicator::ShowAfter(UINT delayMs)
{
    if ((m_hWnd && ::IsWindow(m_hWnd)) || m_delay)
        return;
    // The timer comes due only in this thread's handling of messages, which
    // waits for the entry.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, delayMs, OnDelayEnded);
    if (!timer) {
        Show();
        return;
    }
    const CPendingLock lock(Pending());
    m_delay = timer;
    m_delayThread = ::GetCurrentThreadId();
    Pending().byTimer[{m_delayThread, m_delay}] = this;
}

void CWaitIndicator::Hide()
{
    CancelDelay();
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}

// A thread's timers can be killed only by that thread; one left running on
// another finds no indicator when it comes due, and is killed then.
void CWaitIndicator::CancelDelay()
{
    if (!m_delay)
        return;
    const CPendingLock lock(Pending());
    Pending().byTimer.erase({m_delayThread, m_delay});
    if (m_delayThread == ::GetCurrentThreadId())
        ::KillTimer(nullptr, m_delay);
    m_delay = 0;
    m_delayThread = 0;
}

void CALLBACK CWaitIndicator::OnDelayEnded(HWND, UINT, UINT_PTR timer, DWORD)
{
    CWaitIndicator* indicator = nullptr;
    {
        const CPendingLock lock(Pending());
        const auto found = Pending().byTimer.find({::GetCurrentThreadId(), timer});
        if (found != Pending().byTimer.end())
            indicator = found->second;
    }
    if (!indicator) {
        ::KillTimer(nullptr, timer);
        return;
    }
    indicator->CancelDelay();
    indicator->Show();
}

LRESULT CALLBACK CWaitIndicator::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        return HandleMessage(hwnd, message, wParam, lParam);
    } catch (...) {
        // A picture that could not be drawn stays undrawn until the next
        // change, rather than being asked for again at once; nothing unwinds
        // into the system's code.
        ::ValidateRect(hwnd, nullptr);
        return 0;
    }
}

LRESULT CWaitIndicator::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = ::BeginPaint(hwnd, &paint);
        RECT client{};
        ::GetClientRect(hwnd, &client);
        const int picture = ScaleToScreen(kPictureAt96Dpi);
        ::DrawIconEx(dc, (client.right - picture) / 2, (client.bottom - picture) / 2,
                     ::LoadCursorW(nullptr, IDC_WAIT), picture, picture, 0, nullptr, DI_NORMAL);
        ::EndPaint(hwnd, &paint);
        return 0;
    }
    default:
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
