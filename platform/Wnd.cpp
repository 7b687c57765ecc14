/*
 * Works from a window's present style, rectangle or text, read from the system on each call, and
 * adds helpers for thread ownership and class registration.
 */
#include "platform/Wnd.h"

#include <vector>

const CWnd CWnd::wndBottom(HWND_BOTTOM);

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) const
{
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE));
    const DWORD changed = (style & ~remove) | add;
    // With the style unchanged, flags are ignored too, so no frame update happens.
    if (changed == style)
        return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
    if (flags != 0)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CWnd::CenterWindow() const
{
    RECT area{};
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // A hidden owner counts as none, and the work area is used.
    if (owner && ::IsWindowVisible(owner))
        ::GetWindowRect(owner, &area);
    else
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    // Half the spare width goes on the left: a window 100 wide in an area from 0 to 240 lands at
    // 70.
    const int x = area.left + ((area.right - area.left) - (window.right - window.left)) / 2;
    const int y = area.top + ((area.bottom - area.top) - (window.bottom - window.top)) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring CWnd::GetWindowText() const
{
    // The extra character holds the terminating null, which the length from GetWindowTextW leaves
    // out.
    std::vector<wchar_t> text(::GetWindowTextLengthW(m_hWnd) + 1, L'\0');
    const int length = ::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()));
    return std::wstring(text.data(), length);
}

bool IsWindowOnCallingThread(HWND window)
{
    return ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId();
}

void RegisterWindowClassOnce(const wchar_t* name, WNDPROC proc, const wchar_t* cursor,
                             int background)
{
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    if (::GetClassInfoW(instance, name, &windowClass))
        return;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, cursor);
    // A class takes a system colour as its index plus one, which keeps index 0 from reading as a
    // null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
    windowClass.lpszClassName = name;
    ::RegisterClassW(&windowClass);
}
