/*
 * Runs windows on threads of their own, so that a test can send them messages and see how its code
 * copes with receivers that are slow, busy or hung. Each constructor waits until its thread has
 * made the call that creates the window, and each destructor posts WM_QUIT or signals an event so
 * that the thread can leave. The window procedures find their object through GWLP_USERDATA, set
 * from the creation parameter at WM_NCCREATE.
 */
#include "tests/support/TestWindows.h"

#include "platform/Wnd.h"
#include "tests/support/Device.h"
#include "tests/support/RegistrySandbox.h"

namespace {

constexpr wchar_t kTodayScreenClass[] = L"PivoraTestTodayScreen";

} // namespace

void PrintTo(const Reload& reload, std::ostream* out)
{
    *out << "wParam " << std::hex << reload.wParam << ", lParam " << reload.lParam << std::dec
         << ", enabled {";
    for (DWORD value : reload.enabled)
        *out << " " << value;
    *out << " }";
}

TodayScreenWindow::TodayScreenWindow(std::vector<std::wstring> items, DWORD reloadMs)
    : m_items(std::move(items)), m_reloadMs(reloadMs)
{
    RegisterWindowClassOnce(kTodayScreenClass, Procedure, IDC_ARROW, COLOR_WINDOW);
    const HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_thread.emplace([this, ready] {
        m_threadId = ::GetCurrentThreadId();
        const HWND window = ::CreateWindowExW(0, kTodayScreenClass, L"", WS_POPUP, 0, 0, 10, 10,
                                              nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
        ::SetEvent(ready);
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0)
            ::DispatchMessageW(&message);
        ::DestroyWindow(window);
    });
    ::WaitForSingleObject(ready, INFINITE);
    ::CloseHandle(ready);
}

TodayScreenWindow::~TodayScreenWindow()
{
    // A handler may still be waiting out m_reloadMs; until it returns, the loop cannot fetch the
    // WM_QUIT posted next.
    EndReloads();
    ::PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
    m_thread.reset();
}

void TodayScreenWindow::EndReloads()
{
    ::SetEvent(m_reloadsEnded.Get());
}

std::vector<Reload> TodayScreenWindow::Reloads()
{
    ::AcquireSRWLockShared(&m_lock);
    std::vector<Reload> reloads = m_reloads;
    ::ReleaseSRWLockShared(&m_lock);
    return reloads;
}

LRESULT CALLBACK TodayScreenWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam)
{
    if (message == WM_NCCREATE)
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(
                                reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    // Null for messages that arrive before WM_NCCREATE, hence the check on self.
    auto* self = reinterpret_cast<TodayScreenWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_WININICHANGE && self) {
        Reload reload{wParam, lParam, {}};
        // Read while the message is being handled, so the entry shows the registry as it was when
        // this reload arrived.
        for (const std::wstring& item : self->m_items)
            reload.enabled.push_back(
                ReadValue(HKEY_LOCAL_MACHINE, DeviceItemPath(item), L"Enabled").dword);
        ::AcquireSRWLockExclusive(&self->m_lock);
        // Recorded before the wait, so Reloads can see a reload that is still being handled.
        self->m_reloads.push_back(reload);
        ::ReleaseSRWLockExclusive(&self->m_lock);
        ::WaitForSingleObject(self->m_reloadsEnded.Get(), self->m_reloadMs);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Its thread creates a window and then never fetches messages, so one sent from another thread
// stays unanswered until the destructor signals m_release.
HungWindow::HungWindow()
{
    const HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_thread.emplace([this, ready] {
        const HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                              nullptr, nullptr, nullptr);
        ::SetEvent(ready);
        ::WaitForSingleObject(m_release, INFINITE);
        ::DestroyWindow(window);
    });
    ::WaitForSingleObject(ready, INFINITE);
    ::CloseHandle(ready);
}

HungWindow::~HungWindow()
{
    ::SetEvent(m_release);
    m_thread.reset();
    ::CloseHandle(m_release);
}

UINT TestMessage()
{
    // Registering the same string gives the same number throughout a session, so another process
    // can agree on it by name.
    static const UINT message = ::RegisterWindowMessageW(L"PivoraTestBroadcast");
    return message;
}

TestWindow::TestWindow(TestWindowBehaviour behaviour) : m_behaviour(behaviour)
{
    std::atomic<bool> ready{false};
    m_thread.emplace([this, &ready] {
        m_threadId = ::GetCurrentThreadId();
        m_window = ::CreateWindowExW(0, ClassName(), L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                     nullptr, ::GetModuleHandleW(nullptr), this);
        // Set once m_threadId and m_window are written, so both can be used when the constructor
        // returns. The sleep and the hold come afterwards, so a test gets its window while the
        // thread takes no messages.
        ready = true;
        if (m_behaviour.busyMs > 0)
            ::Sleep(m_behaviour.busyMs);
        if (m_behaviour.hold)
            ::WaitForSingleObject(m_free, INFINITE);
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0)
            ::DispatchMessageW(&message);
        ::DestroyWindow(m_window);
    });
    while (!ready)
        ::SwitchToThread();
}

TestWindow::~TestWindow()
{
    Free();
    ::PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
    m_thread.reset();
    ::CloseHandle(m_free);
}

const wchar_t* TestWindow::ClassName()
{
    // Registered on the first call and the atom kept, since registering the same class twice would
    // fail.
    static const ATOM atom = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"PivoraTestBroadcastWindow";
        return ::RegisterClassW(&windowClass);
    }();
    return MAKEINTATOM(atom);
}

LRESULT CALLBACK TestWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(
                                reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<TestWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == TestMessage() && wParam == kTestWParam && self) {
        // Counted before the sleep and again after it: during the first message m_received is 1
        // and m_handled still 0, which tells a slow receiver from one never reached.
        ++self->m_received;
        ::Sleep(self->m_behaviour.handleMs);
        ++self->m_handled;
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}
