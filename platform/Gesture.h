#pragma once
// The device's tap and hold, as its shell recognises one (SHRecognizeGesture).

#include <windows.h>

// How long the stylus stays down, without moving, for a hold.
inline constexpr DWORD kTapAndHoldMs = 500;

// Called as the stylus goes down at `at` (screen coordinates): waits until it
// comes up or moves away (a tap: false) or it has stayed down kTapAndHoldMs
// (a hold: true). It takes the stylus's moves from the queue meanwhile and
// leaves everything else there, the stylus's coming up included.
bool RecognizeTapAndHold(POINT at);
