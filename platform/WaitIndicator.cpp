#include "platform/WaitIndicator.h"

#include "platform/Metrics.h"
#include "platform/Wnd.h"

namespace {

// The class of the indicator's message-only window.
constexpr wchar_t kWaitStateClass[] = L"PivoraWaitState";
// Messages of that window: the wait state (wParam non-zero while the wait
// lasts, lParam the picture's delay in milliseconds), and the delay's timer.
constexpr UINT kWaitStateMessage = WM_APP;
constexpr UINT_PTR kDelayTimer = 1;

// The picture and the square around it, in pixels at 96 dots per inch.
constexpr int kPictureAt96Dpi = 32;
constexpr int kSquareAt96Dpi = 40;

} // namespace

// An indicator that ends on another thread than its own cannot destroy its
// windows: its message-only window forgets it, so that a state or a timer that
// arrives afterwards finds nothing, and both windows go when their thread
// next handles messages.
CWaitIndicator::~CWaitIndicator()
{
    const HWND state = m_state.load();
    if (state && !IsWindowOnCallingThread(state)) {
        ::SetWindowLongPtrW(state, GWLP_USERDATA, 0);
        ::PostMessageW(state, WM_CLOSE, 0, 0);
        if (m_picture)
            ::PostMessageW(m_picture, WM_CLOSE, 0, 0);
        return;
    }
    Close();
}

void CWaitIndicator::Open()
{
    if (const HWND state = m_state.load(); state && ::IsWindow(state))
        return;
    RegisterWindowClassOnce(kWaitStateClass, StateProc, IDC_ARROW, COLOR_WINDOW);
    const HWND state = ::CreateWindowExW(0, kWaitStateClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                         nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (state)
        ::SetWindowLongPtrW(state, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_state = state;
}

void CWaitIndicator::Close()
{
    Hide();
    if (const HWND state = m_state.exchange(nullptr); state && ::IsWindow(state))
        ::DestroyWindow(state);
}

void CWaitIndicator::Show()
{
    Open();
    if (const HWND state = m_state.load(); state && m_delayPending)
        ::KillTimer(state, kDelayTimer);
    m_delayPending = false;
    if (m_picture && ::IsWindow(m_picture))
        return;
    RegisterWindowClassOnce(kWaitIndicatorClass, PictureProc, IDC_WAIT, COLOR_WINDOW);
    const RECT area = WorkAreaOf(nullptr);
    const int side = ScaleToScreen(kSquareAt96Dpi);
    m_picture = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                                  kWaitIndicatorClass, L"", WS_POPUP | WS_BORDER,
                                  (area.left + area.right - side) / 2,
                                  (area.top + area.bottom - side) / 2, side, side, nullptr,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (m_picture) {
        ::ShowWindow(m_picture, SW_SHOWNOACTIVATE);
        ::UpdateWindow(m_picture);
    }
}

// The timer comes due only in the thread's handling of messages. Without a
// window or a timer the picture goes up at once, as it did before delays.
void CWaitIndicator::ShowAfter(UINT delayMs)
{
    if ((m_picture && ::IsWindow(m_picture)) || m_delayPending)
        return;
    Open();
    const HWND state = m_state.load();
    m_delayPending = state && ::SetTimer(state, kDelayTimer, delayMs, nullptr);
    if (!m_delayPending)
        Show();
}

void CWaitIndicator::Hide()
{
    if (const HWND state = m_state.load(); state && m_delayPending)
        ::KillTimer(state, kDelayTimer);
    m_delayPending = false;
    if (m_picture && ::IsWindow(m_picture))
        ::DestroyWindow(m_picture);
    m_picture = nullptr;
}

bool CWaitIndicator::SetWaitState(bool waiting, UINT delayMs)
{
    const HWND state = m_state.load();
    if (!state)
        return false;
    if (!IsWindowOnCallingThread(state))
        return ::PostMessageW(state, kWaitStateMessage, waiting, delayMs) != FALSE;
    ApplyWaitState(waiting, delayMs);
    return true;
}

// A wait that is already pending or shown keeps its timer or its picture.
void CWaitIndicator::ApplyWaitState(bool waiting, UINT delayMs)
{
    ::SetCursor(::LoadCursorW(nullptr, waiting ? IDC_WAIT : IDC_ARROW));
    if (waiting)
        ShowAfter(delayMs);
    else
        Hide();
}

LRESULT CALLBACK CWaitIndicator::StateProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* indicator = reinterpret_cast<CWaitIndicator*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    try {
        switch (message) {
        case kWaitStateMessage:
            if (indicator)
                indicator->ApplyWaitState(wParam != 0, static_cast<UINT>(lParam));
            return 0;
        case WM_TIMER:
            if (wParam != kDelayTimer)
                break;
            ::KillTimer(hwnd, kDelayTimer);
            if (indicator) {
                indicator->m_delayPending = false;
                indicator->Show();
            }
            return 0;
        default:
            break;
        }
    } catch (...) {
        // A picture that could not be put up stays away; the cursor is set
        // and the next wait shows again. Nothing unwinds into the system's code.
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK CWaitIndicator::PictureProc(HWND hwnd, UINT message, WPARAM wParam,
                                             LPARAM lParam)
{
    try {
        return HandlePictureMessage(hwnd, message, wParam, lParam);
    } catch (...) {
        // A picture that could not be drawn stays undrawn until the next
        // change, rather than being asked for again at once; nothing unwinds
        // into the system's code.
        ::ValidateRect(hwnd, nullptr);
        return 0;
    }
}

LRESULT CWaitIndicator::HandlePictureMessage(HWND hwnd, UINT message, WPARAM wParam,
                                             LPARAM lParam)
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
