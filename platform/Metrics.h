#pragma once
// The screen's size in pixels, SM_CXSCREEN and SM_CYSCREEN, from one source.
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
