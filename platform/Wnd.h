#pragma once
// A non-owning view of a window handle: copying it copies the handle, and
// nothing here ever destroys the window. The window helpers that the layer
// shares stand beside it.

#include <windows.h>

#include <string>

class CWnd {
public:
    CWnd() = default;
    explicit CWnd(HWND hwnd) : m_hWnd(hwnd) {}

    // The insert-after value that puts a window at the bottom of the z-order.
    static const CWnd wndBottom;

    HWND GetSafeHwnd() const { return m_hWnd; }
    CWnd GetDlgItem(int id) const { return CWnd(::GetDlgItem(m_hWnd, id)); }

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }

    // The outer rectangle, in screen coordinates.
    void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
    void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
    void ScreenToClient(POINT* point) const { ::ScreenToClient(m_hWnd, point); }
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) const
    {
        return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : HWND_TOP, x, y, cx, cy,
                              flags);
    }
    // Changes the window style; a non-zero flags also updates the frame with
    // SetWindowPos(flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE).
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0) const;
    // Centres the window on its owner, or on the screen's work area without one.
    void CenterWindow() const;
    BOOL ShowWindow(int command) const { return ::ShowWindow(m_hWnd, command); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) const { return ::EnableWindow(m_hWnd, enable); }
    // FALSE holds off the window's drawing and its upkeep, TRUE resumes them;
    // Invalidate then draws what changed meanwhile.
    void SetRedraw(BOOL redraw = TRUE) const { SendMessage(WM_SETREDRAW, redraw); }
    void Invalidate(BOOL erase = TRUE) const { ::InvalidateRect(m_hWnd, nullptr, erase); }

    // The font the window draws its text with; null for the system's.
    HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
    void SetFont(HFONT font, BOOL redraw = TRUE) const
    {
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    }
    // The icon of the window's frame and task bar button (big), or of its
    // caption (small); the window does not own it.
    void SetIcon(HICON icon, BOOL big) const
    {
        SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }

    void SetWindowText(const std::wstring& text) const { ::SetWindowTextW(m_hWnd, text.c_str()); }
    std::wstring GetWindowText() const;
    void SetDlgItemText(int id, const std::wstring& text) const
    {
        ::SetDlgItemTextW(m_hWnd, id, text.c_str());
    }
    std::wstring GetDlgItemText(int id) const { return GetDlgItem(id).GetWindowText(); }

    HWND m_hWnd = nullptr;
};

// True when window belongs to the calling thread, which alone may act on it
// directly; any other thread hands its request over by a posted message.
bool IsWindowOnCallingThread(HWND window);

// Registers the program's window class name once for the process; later calls
// find it registered and leave it as it is. background is a COLOR_* index.
void RegisterWindowClassOnce(const wchar_t* name, WNDPROC proc, const wchar_t* cursor,
                             int background);
