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

CProfileLock::CProfileLock() : CNamedLock(kProfileLockName, kProfileLockStallBoundMs)
{
}
