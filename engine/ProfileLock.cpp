#include "engine/ProfileLock.h"

#include "engine/TodayRefresh.h"

namespace {

// One step of a holder (an item's "Enabled" written, a stored value read or
// saved) takes well under this on a busy device.
constexpr DWORD kHolderStepBoundMs = 2000;

} // namespace

const wchar_t kProfileLockName[] = L"Quenlor.Pivora.Profiles.{1b091c57-fe55-4dd6-be4b-809b02dbe1c0}";
const wchar_t kProfilesBusyText[] = L"The profiles are in use by another program. Try again later.";
const unsigned long kProfileLockStallBoundMs = kRefreshBoundMs + kHolderStepBoundMs;
// The longest turn that the benchmarks measure is a save of three profiles
// of 20,000 names that each change (9.4 s on a busy host); a switch of 1,000
// items with its refresh takes under 0.5 s, and a device has some ten items.
const unsigned long kProfileLockTurnBoundMs = 45000;

CProfileLock::CProfileLock()
    : CNamedLock(kProfileLockName, kProfileLockStallBoundMs, kProfileLockTurnBoundMs)
{
}
