#include "engine/TodayRefresh.h"

#include "platform/Broadcast.h"

#include <windows.h>

namespace {

// How long, from the start of the refresh, a window that was busy or hung
// meanwhile still gets it later on, for as long as the process lasts.
constexpr DWORD kRefreshDeliveryBoundMs = 30000;
// The Today screen reloads on WM_WININICHANGE with this wParam.
constexpr WPARAM kTodayReloadFlag = 0xF2;

} // namespace

void RefreshTodayScreen()
{
    // Every window hears it at once: a slow or hung window delays the switch
    // by the bound at most, however many there are, and none holds up the
    // Today screen; one that is busy now still hears it once it is free.
    BroadcastWithin(WM_WININICHANGE, kTodayReloadFlag, 0, kRefreshBoundMs,
                    kRefreshDeliveryBoundMs);
}
