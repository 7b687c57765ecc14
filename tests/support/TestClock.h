#pragma once
// The clock of the programs built for a test (pivora_clocked.exe and
// notify_clocked.exe, which link TestClockRead.cpp in place of the device's
// clock): the host's local time moved by an offset that the test sets here,
// in the prefix's registry, so that every such program reads the same time.

#include <windows.h>

// From now on the clock reads time, and goes on from it; until the test
// sets none again (SavedNotifications), the clock reads the host's time.
void SetTestClock(const SYSTEMTIME& time);
// What the programs' clock reads now.
SYSTEMTIME TestClockTime();

// Where the offset is kept, below HKEY_CURRENT_USER: a REG_QWORD of signed
// 100-nanosecond units.
inline constexpr wchar_t kTestClockKey[] = L"Software\\Pivora Tests\\Clock";
inline constexpr wchar_t kTestClockOffsetValue[] = L"Offset";
