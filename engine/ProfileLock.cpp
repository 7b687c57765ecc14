#include "engine/ProfileLock.h"

#include "engine/TodayItems.h"

namespace {

// A holder's writes (a switch of every Today item, or a save of three
// profiles) take well under this, on top of the refresh's own bound.
constexpr DWORD kHolderWritesBoundMs = 2000;

} // namespace

const wchar_t kProfileLockName[] = L"Quenlor.Pivora.Profiles.{1b091c57-fe55-4dd6-be4b-809b02dbe1c0}";
const wchar_t kProfilesBusyText[] = L"The profiles are in use by another program. Try again later.";

CProfileLock::CProfileLock() : CNamedLock(kProfileLockName, kRefreshBoundMs + kHolderWritesBoundMs)
{
}
