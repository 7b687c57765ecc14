#pragma once
// The switch of a start mode 1..3, a shortcut's tap: the program's most
// frequent use. It needs no window of its own: the profiles are read, the
// switch runs under the lock on a worker thread, and this thread shows the
// wait cursor's picture when the switch lasts; what the user must hear of
// the outcome is the same as after a tap on the bar.

#include "app/StartMode.h"
#include "engine/ProfileStore.h"
#include "engine/SwitchOutcome.h"

// Switches to the profile that mode names (1..3) and answers the program's
// exit code (SwitchOutcome.h).
int SwitchWithoutWindow(StartMode mode);

// Tells the user, where the switch to profile index did not go as asked,
// what became of it (SwitchOutcomeText): read is what the profiles' read came
// to. An undo, which reads no profile, has index -1.
void TellSwitchOutcome(const SwitchOutcome& outcome, const StoreRead& read, int index);
