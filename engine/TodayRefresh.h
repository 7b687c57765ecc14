#pragma once
// The refresh of the Today screen, which a switch asks for after its writes,
// and whose bound the lock of the profiles allows a holder (ProfileLock.h).

// How long the refresh waits, in all, for the windows to handle it.
constexpr unsigned long kRefreshBoundMs = 3000;

// Asks the Today screen to read the Items key again: every top-level window
// hears it once, and the call waits a few seconds at most for them all. A
// window that is busy meanwhile hears it later, while the process lasts
// (FinishBroadcasts).
void RefreshTodayScreen();
