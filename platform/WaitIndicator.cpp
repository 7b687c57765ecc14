#include "platform/WaitIndicator.h"

#include "platform/Metrics.h"

namespace {

// The picture and the square around it, in pixels at 96 dots per inch.
constexpr int kPictureAt96Dpi = 32;
constexpr int kSquareAt96Dpi = 40;

} // namespace

CWaitIndicator::~CWaitIndicator()
{
    if (m_hWnd && ::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId())
        ::DestroyWindow(m_hWnd);
}

void CWaitIndicator::Show()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        return;
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    if (!::GetClassInfoW(instance, kWaitIndicatorClass, &windowClass)) {
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_WAIT);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.lpszClassName = kWaitIndicatorClass;
        ::RegisterClassW(&windowClass);
    }
    const RECT area = WorkAreaOf(nullptr);
    const int side = ScaleToScreen(kSquareAt96Dpi);
    m_hWnd = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                               kWaitIndicatorClass, L"", WS_POPUP | WS_BORDER,
                               (area.left + area.right - side) / 2,
                               (area.top + area.bottom - side) / 2, side, side, nullptr, nullptr,
                               instance, nullptr);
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
