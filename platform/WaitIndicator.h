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

    // Show, ShowAfter and Hide run on one thread, which handles messages in
    // between. Show puts the picture up at once. ShowAfter puts it up only
    // once the thread has handled messages for delayMs, unless Hide came
    // first: a wait that ends sooner shows no picture, so that a quick one
    // does not flicker. Hide takes the picture away, shown or pending.
    void Show();
    void ShowAfter(UINT delayMs);
    void Hide();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void CALLBACK OnDelayEnded(HWND, UINT, UINT_PTR timer, DWORD);
    void CancelDelay();

    HWND m_hWnd = nullptr;
    // The thread timer of a pending ShowAfter, and its thread; 0 when none.
    UINT_PTR m_delay = 0;
    DWORD m_delayThread = 0;
};
