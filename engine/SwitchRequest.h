#pragma once
// Switches asked for while others wait for the lock of the profiles: of
// those that queue, the one asked last decides the Today screen.

#include "platform/SharedMemory.h"

#include <windows.h>

// When a switch was asked for.
enum class SwitchAsked {
    Now,           // a tap on the bar, a save in Settings
    ProgramStart,  // the start of this program (-p1..-p3): the moment it was started
};

// A switch as the user asked for it. Every request of the session records
// its moment in a block that all of them share, which keeps the latest; a
// request lives from its asking until its switch has run, so that the record
// lasts while any switch still waits. A request whose turn comes after a
// later one was asked gives way to that one, which has run already or will.
class CSwitchRequest {
public:
    explicit CSwitchRequest(SwitchAsked when);
    CSwitchRequest(const CSwitchRequest&) = delete;
    CSwitchRequest& operator=(const CSwitchRequest&) = delete;

    // Whether no switch of the session was asked after this one; asked under
    // the lock of the profiles, before the switch writes. Without the shared
    // block every request counts as the latest, as one alone would be.
    bool IsLatest() const;

private:
    ULONGLONG m_askedAt;
    CSharedMemory m_latest;
};

// A look at the record of the latest request from outside the switches,
// which keeps the record for as long as it lives, as a request still waiting
// would.
class CLatestSwitchRequest {
public:
    CLatestSwitchRequest();
    CLatestSwitchRequest(const CLatestSwitchRequest&) = delete;
    CLatestSwitchRequest& operator=(const CLatestSwitchRequest&) = delete;

    // The moment of the latest request asked while the record has lasted
    // (the system's clock, in 100 ns units); 0 for none.
    ULONGLONG AskedAt() const;

private:
    CSharedMemory m_latest;
};
