#include "platform/WaitIndicator.h"

#include "platform/Metrics.h"
#include "platform/Wnd.h"

namespace {

// The picture and the square around it, in pixels at 96 dots per inch.
constexpr int kPictureAt96Dpi = 32;
constexpr int kSquareAt96Dpi = 40;

} // namespace

CWaitIndicator::~CWaitIndicator()
{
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

void CWaitIndicator::Hide()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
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
