#pragma once
// Message boxes: type MB_OK (0) for failures, MB_ICONINFORMATION (0x40) for
// successes, MB_YESNOCANCEL for a question. Modal over the thread's active
// window; answers the button that ended the box (IDOK, IDYES, IDNO, IDCANCEL).
// As on the device, every box lies inside the screen's work area, no wider
// than it, with its whole text shown, wrapped where needed.

#include <windows.h>

#include <string>

// Where no box can be shown (no display), the text goes to the standard
// error output instead, and the answer is 0.
int AfxMessageBox(const std::wstring& text, UINT type = MB_OK);
