#pragma once
// The lock of the profiles. Every Pivora process holds it for a switch (its
// writes and its refresh), for a save of the stored profiles and for a read
// of them: the Today items end up as one whole profile, the one switched to
// last; a read sees the store as it was before a save or after it; and of two
// saves, the last one is what the store holds, whole.

#include "platform/NamedLock.h"

// Unique to this program, so that no other program takes the name by accident.
extern const wchar_t kProfileLockName[];

// What the user is told when the lock cannot be had in time, or not at all:
// nothing was switched, read or saved.
extern const wchar_t kProfilesBusyText[];

// The longest that a holder of ours goes without reporting progress
// (NoteLockProgress): the refresh within its bound, or one step of a switch,
// a read or a save. A waiter gives up on a holder that has made no progress
// for this long.
extern const unsigned long kProfileLockStallBoundMs;
// The longest that a waiter waits for one holder, whatever progress it
// reports: far beyond the longest turn of a Pivora at work, so that only a
// program that took the name for its own (or bumps the progress of a holder
// that is stuck) is given up on this way.
extern const unsigned long kProfileLockTurnBoundMs;

// Takes the lock on construction, waiting for each holder in turn as long as
// it makes progress, up to the turn bound. IsHeld answers whether it was had;
// without it nothing that it guards may run. Whoever holds it reports
// progress at each item written or read and each value saved or read, in
// every loop that it runs under the lock, so that a switch of many items or
// a save of long profiles is waited for.
class CProfileLock : public CNamedLock {
public:
    CProfileLock();
};
