#pragma once
// The full-screen dialog's menu bar: a strip of buttons along the bottom of
// the screen, in a window of its own that its dialog owns.

#include <windows.h>

class CMenuBar {
public:
    CMenuBar() = default;
    CMenuBar(const CMenuBar&) = delete;
    CMenuBar& operator=(const CMenuBar&) = delete;

    // Creates the empty bar along the bottom edge of area, owned by dialog;
    // the bar goes when its dialog's window is destroyed.
    bool Create(HWND dialog, const RECT& area);
    int Height() const;

    HWND m_hWnd = nullptr;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_dialog = nullptr;
    HWND m_toolbar = nullptr;
};
