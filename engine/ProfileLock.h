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

// Takes the lock on construction, waiting as long as its holders make
// progress. IsHeld answers whether it was had; without it nothing that it
// guards may run. Whoever holds it reports progress at each item written or
// read and each value saved or read, so that a switch of many items or a save
// of long profiles is waited for however long it takes.
class CProfileLock : public CNamedLock {
public:
    CProfileLock();
};
