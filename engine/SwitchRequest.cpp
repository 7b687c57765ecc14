#include "engine/SwitchRequest.h"

#include "engine/ProfileLock.h"

#include <string>

namespace {

std::wstring LatestRequestName()
{
    return std::wstring(kProfileLockName) + L".LatestSwitch";
}

ULONGLONG ToNumber(const FILETIME& time)
{
    return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

ULONGLONG SystemTimeNow()
{
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return ToNumber(now);
}

// A process's start as the system noted it, before any of its code ran: two
// programs started one after the other are asked in that order, whichever
// of them comes to its switch first.
ULONGLONG ProcessStartTime()
{
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user))
        return SystemTimeNow();
    return ToNumber(created);
}

volatile LONG64* LatestOf(const CSharedMemory& block)
{
    return static_cast<volatile LONG64*>(block.Data());
}

LONG64 Read(volatile LONG64* latest)
{
    return ::InterlockedCompareExchange64(latest, 0, 0);
}

// A record later than the clock's now was left before the clock was set
// back; it says nothing of the switches asked since.
bool IsStale(ULONGLONG latest)
{
    return latest > SystemTimeNow();
}

} // namespace

CSwitchRequest::CSwitchRequest(SwitchAsked when)
    : m_askedAt(when == SwitchAsked::ProgramStart ? ProcessStartTime() : SystemTimeNow()),
      m_latest(LatestRequestName(), sizeof(LONG64))
{
    volatile LONG64* latest = LatestOf(m_latest);
    if (!latest)
        return;
    const auto asked = static_cast<LONG64>(m_askedAt);
    for (LONG64 seen = Read(latest);
         static_cast<ULONGLONG>(seen) < m_askedAt || IsStale(static_cast<ULONGLONG>(seen));) {
        const LONG64 was = ::InterlockedCompareExchange64(latest, asked, seen);
        if (was == seen)
            break;
        seen = was;
    }
}

bool CSwitchRequest::IsLatest() const
{
    volatile LONG64* latest = LatestOf(m_latest);
    if (!latest)
        return true;
    const auto recorded = static_cast<ULONGLONG>(Read(latest));
    return recorded <= m_askedAt || IsStale(recorded);
}

CLatestSwitchRequest::CLatestSwitchRequest() : m_latest(LatestRequestName(), sizeof(LONG64))
{
}

ULONGLONG CLatestSwitchRequest::AskedAt() const
{
    volatile LONG64* latest = LatestOf(m_latest);
    return latest ? static_cast<ULONGLONG>(Read(latest)) : 0;
}
