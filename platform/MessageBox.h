#pragma once
// Message boxes for outcomes: type MB_OK (0) for failures, MB_ICONINFORMATION
// (0x40) for successes. Modal over the thread's active window; the answer is
// not used.

#include <windows.h>

#include <string>

int AfxMessageBox(const std::wstring& text, UINT type = MB_OK);
