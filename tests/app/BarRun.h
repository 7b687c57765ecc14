#pragma once
// The profile bar run as start-up runs it, for the tests that drive it.

#include <windows.h>

#include <functional>

struct BarRunEnd {
    INT_PTR result = -1;     // what the modal run answered
    bool autoClose = false;  // the bar's m_autoClose once the run had ended
    int exitCode = -1;       // the bar's ExitCode() once the run had ended
};

// Sees a message sent to a window of the bar's thread, on that thread; toBar
// tells whether it went to the bar's own window.
using BarThreadWatch = std::function<void(const CWPSTRUCT& call, bool toBar)>;

// Runs a CProfileBarDlg in start mode `mode` as the application's main window,
// modally, on a user-interface thread of its own; act gets that thread and the
// bar's window once the run has begun. A run that act leaves open is ended (a
// Settings dialog over it first), so that a failing test reports instead of
// hanging.
BarRunEnd RunProfileBar(int mode, const std::function<void(DWORD thread, HWND bar)>& act,
                        const BarThreadWatch& watch = {});
// The same for the open bar (mode -1): act gets it once it is shown and in
// front with the keyboard focus on one of its icons.
BarRunEnd RunOpenProfileBar(const std::function<void(DWORD thread, HWND bar)>& act);

// A tap on one of the bar's icons (the Close icon is IDCANCEL), as the icon
// reports it to the bar: posted, so that it is queued behind earlier taps.
// code is the icon's notification: STN_CLICKED for a tap, STN_DBLCLK for the
// second tap of a double tap.
void TapIcon(HWND bar, int icon, WORD code = STN_CLICKED);
