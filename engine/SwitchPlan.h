#pragma once
// The program's notifications, kept true to the stored profiles: for each
// profile that asks, the next time it is due and its power events, each of
// which starts this program with "-pN"; and, with any time among them, one
// notification for a change of the clock and one for a change of the time
// zone, which start it with kPlanArgument to plan the times anew.

#include "engine/AutoSwitch.h"

#include <windows.h>

#include <array>
#include <string>
#include <vector>

// The argument that plans the notifications anew and does nothing else.
extern const wchar_t kPlanArgument[];

// One notification that the profiles ask for.
struct PlannedNotification {
    DWORD type = 0;          // CNT_TIME or CNT_EVENT
    DWORD event = 0;         // CNT_EVENT's event
    SYSTEMTIME start{};      // CNT_TIME's moment, local time, to the second
    std::wstring arguments;  // "-pN", or kPlanArgument
};
bool SameNotification(const PlannedNotification& a, const PlannedNotification& b);

// What the switches ask for at now: each profile's next time and its power
// events in profile order, then the two events that plan anew when any time
// is asked. A moment that an earlier profile asks for too (a store that a
// registry script wrote) goes to the earlier profile alone.
std::vector<PlannedNotification> PlanNotifications(const std::array<AutoSwitch, 3>& switches,
                                                   const SYSTEMTIME& now);

// Makes the notifications whose application is this module exactly the plan
// of the stored profiles at the device's time, under the lock of the
// profiles: those that the plan holds stay as they are, the others go, and
// what the plan holds besides is set. Another application's notification is
// never touched. With nothing asked and nothing of ours pending, nothing is
// written and the lock is not waited for. False when the lock could not be had, the store could not be
// read (nothing changed then) or a notification could not be set or
// cleared; the next run plans again.
bool PlanAutomaticSwitches();
// The same with these switches, this time and this application, under the
// caller's lock.
bool KeepNotificationsTrue(const std::array<AutoSwitch, 3>& switches, const SYSTEMTIME& now,
                           const std::wstring& application);
