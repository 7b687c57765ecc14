#pragma once
// Worker threads.

#include <windows.h>

using AFX_THREADPROC = UINT (*)(LPVOID param);

// Starts proc(param) on a new thread at once, at normal priority with the
// default stack; the thread is not held. Answers false when it could not start.
bool AfxBeginThread(AFX_THREADPROC proc, LPVOID param);
