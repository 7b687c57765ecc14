#pragma once
// A message sent to every top-level window at once, with one bound for all.

#include <windows.h>

// Sends the message to every top-level window, as a broadcast does, without
// waiting for one window after another: every window gets it at once and
// exactly once, and the call returns when all have handled it or when
// timeoutMs have passed since it began, whichever comes first. A window that
// is slower still handles the message, later, on its own. Meanwhile the
// calling thread handles the messages sent to it (its own windows get theirs
// at once); its posted messages stay queued.
void BroadcastWithin(UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs);
