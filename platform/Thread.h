#pragma once
// Worker threads. Not the class library's AfxBeginThread: no thread object
// is made or handed back, only whether the thread started.

#include <windows.h>

using WorkerThreadProc = UINT (*)(LPVOID param);

// Starts proc(param) on a new thread at once, at normal priority with the
// default stack; the thread is not held. Answers false when it could not start.
bool StartWorkerThread(WorkerThreadProc proc, LPVOID param);
