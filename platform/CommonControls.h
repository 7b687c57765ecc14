#pragma once
// The common controls (list views, toolbars) register their window classes
// when their library loads. It is loaded on first use, not at start-up, so
// that a run that never shows one (a profile switch from a shortcut) does not
// pay for loading it.

#include <windows.h>

// Registers the given ICC_* classes before a window that uses them is created.
bool InitCommonControlClasses(DWORD classes);
