#pragma once
// The screen's size in pixels, SM_CXSCREEN and SM_CYSCREEN, from one source;
// the screen's dots per inch for lengths of our own; its work area.
//
// The device's screen turns between portrait and landscape at run time. A
// test display has no portrait mode and cannot change one dimension alone,
// so a test may point ScreenMetricSource elsewhere for the time of a turn; it
// restores GetSystemMetrics afterwards. Other metrics come from
// GetSystemMetrics directly.

#include <windows.h>

using ScreenMetricFunction = int(WINAPI*)(int index);

inline ScreenMetricFunction ScreenMetricSource = ::GetSystemMetrics;

// index is SM_CXSCREEN or SM_CYSCREEN.
inline int GetScreenMetric(int index)
{
    return ScreenMetricSource(index);
}

// The screen's dots per inch: 96 on a QVGA device, 192 on a VGA one. The
// system fixes it when the process starts.
inline int ScreenDpi()
{
    const HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// A length that the device's design gives in pixels at 96 dots per inch, in
// pixels of this screen.
inline int ScaleToScreen(int pixelsAt96Dpi)
{
    return ::MulDiv(pixelsAt96Dpi, ScreenDpi(), 96);
}

// The work area of the screen that window is on, the primary one for none.
// Wine keeps two: SPI_GETWORKAREA follows SPI_SETWORKAREA but answers the old
// mode's area after a display change, the monitor's own work area follows a
// display change but not SPI_SETWORKAREA. Where they overlap is the current
// one; on Windows the two are the same.
inline RECT WorkAreaOf(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT system{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &system, 0);
    if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return system;
    RECT area{};
    return ::IntersectRect(&area, &system, &monitor.rcWork) ? area : monitor.rcWork;
}
