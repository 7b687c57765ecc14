/*
 * Keeps a test's clock as an offset from the host's local time, stored in the registry where
 * separate programs can read it.
 */
#include "tests/support/TestClock.h"

#include "platform/Clock.h"

void SetTestClock(const SYSTEMTIME& time)
{
    SYSTEMTIME host{};
    ::GetLocalTime(&host);
    const long long offset =
        static_cast<long long>(TicksOf(time)) - static_cast<long long>(TicksOf(host));
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kTestClockKey, kTestClockOffsetValue, REG_QWORD, &offset,
                      sizeof offset);
}

SYSTEMTIME TestClockTime()
{
    SYSTEMTIME host{};
    ::GetLocalTime(&host);
    long long offset = 0;
    DWORD bytes = sizeof offset;
    if (::RegGetValueW(HKEY_CURRENT_USER, kTestClockKey, kTestClockOffsetValue, RRF_RT_REG_QWORD,
                       nullptr, &offset, &bytes) != ERROR_SUCCESS)
        return host;
    // A negative offset wraps when made unsigned, and the sum wraps back, so it still moves the
    // clock backwards.
    return TimeOf(TicksOf(host) + static_cast<unsigned long long>(offset));
}
