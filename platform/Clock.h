#pragma once
// The device's clock, as local time. DeviceLocalTime's definition stands
// alone in its own object, so that a program built for a test links a clock of its own in its
// place (the device's clock cannot be set for a test); what ships reads the
// device's.

#include <windows.h>

SYSTEMTIME DeviceLocalTime();

// A local time as the 100-nanosecond units since 1601 that a FILETIME
// counts, and back, for sums and comparisons of times.
inline unsigned long long TicksOf(const SYSTEMTIME& time)
{
    FILETIME file{};
    ::SystemTimeToFileTime(&time, &file);
    return (static_cast<unsigned long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

inline SYSTEMTIME TimeOf(unsigned long long ticks)
{
    const FILETIME file{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME time{};
    ::FileTimeToSystemTime(&file, &time);
    return time;
}
