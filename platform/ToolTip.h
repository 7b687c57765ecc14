#pragma once
// A tooltip that shows one text beside a window, as the device's toolbars
// show a button's name: it takes no input and no activation, and stays until
// it is hidden or its owner goes.

#include <windows.h>

#include <string>

class CTrackingToolTip {
public:
    CTrackingToolTip() = default;
    ~CTrackingToolTip() { Destroy(); }
    CTrackingToolTip(const CTrackingToolTip&) = delete;
    CTrackingToolTip& operator=(const CTrackingToolTip&) = delete;

    // Shows text just below `beside` (screen coordinates), from its left
    // edge, or just above it where the work area has no room below; always
    // inside the work area. The window is made on first use, owned by owner.
    void Show(HWND owner, const std::wstring& text, const RECT& beside);
    void Hide() const;
    // Before the owner goes, which takes the window with it.
    void Destroy();

private:
    HWND m_window = nullptr;
    HWND m_owner = nullptr;
};
