#include "engine/ProfileLock.h"

#include "engine/TodayItems.h"

namespace {

// One step of a holder (an item's "Enabled" written, a stored value read or
// saved) takes well under this on a busy device.
constexpr DWORD kHolderStepBoundMs = 2000;

} // namespace

const wchar_t kProfileLockName[] = L"Quenlor.Pivora.Profiles.{1b091c57-fe55-4dd6-be4b-809b02dbe1c0}";
const wchar_t kProfilesBusyText[] = L"The profiles are in use by another program. Try again later.";
const unsigned long kProfileLockStallBoundMs = kRefreshBoundMs + kHolderStepBoundMs;
// The longest turns that the benchmarks measure are a switch of 1,000 items
// with its refresh (under 0.5 s as a whole program) and the bar's start over
// 20,000 items and two profiles of 20,000 names (under 1 s, the read of the
// store only a part of it); a device has some ten items. Even 50,000 items
// are switched, or taken from the Today screen, in a few seconds.
const unsigned long kProfileLockTurnBoundMs = 30000;

CProfileLock::CProfileLock()
    : CNamedLock(kProfileLockName, kProfileLockStallBoundMs, kProfileLockTurnBoundMs)
{
}
