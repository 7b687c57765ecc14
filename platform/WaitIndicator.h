#pragma once
// The wait cursor where the user looks. The device draws its wait cursor in
// the middle of the screen, over whatever window is there. On the host a
// cursor shows only while the pointer is over a window of the thread that set
// it, and during a switch the bar is hidden and the pointer rests over the
// Today screen. So the wait cursor also shows as a small picture of itself in
// the middle of the work area, in a window above every other that takes no
// activation and shows the wait cursor under the pointer too.

#include <windows.h>

// The class of the indicator's window.
inline constexpr wchar_t kWaitIndicatorClass[] = L"PivoraWaitCursor";

class CWaitIndicator {
public:
    CWaitIndicator() = default;
    ~CWaitIndicator();
    CWaitIndicator(const CWaitIndicator&) = delete;
    CWaitIndicator& operator=(const CWaitIndicator&) = delete;

    // Show and Hide run on one thread, which handles messages in between.
    void Show();
    void Hide();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
};
