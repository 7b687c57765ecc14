/*
 * Brings the notifications pending for this program into line with what the stored switches ask
 * for, changing the difference and no more. PlanAutomaticSwitches holds the profile lock while it
 * reads the switches and hands them to KeepNotificationsTrue. That one works out the wanted list
 * with PlanNotifications, lists the pending ones with ReadPending, clears those without a match
 * and then sets what is missing. Both lists hold PlannedNotification, so SameNotification can
 * match them.
 */
#include "engine/SwitchPlan.h"

#include "engine/ProfileLock.h"
#include "engine/ProfileStore.h"
#include "engine/Profiles.h"
#include "platform/Clock.h"
#include "platform/Decimal.h"
#include "platform/Files.h"
#include "platform/Notify.h"

#include <algorithm>

const wchar_t kPlanArgument[] = L"-plan";

namespace {

bool SameMoment(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    // The weekday follows from the date, and milliseconds are left out so that they alone never
    // make two moments differ.
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

// A notification of ours, as pending.
struct Pending {
    HANDLE handle = nullptr;
    PlannedNotification notification;
};

// The notifications pending for application; false when they cannot be listed.
bool ReadPending(const std::wstring& application, std::vector<Pending>& ours)
{
    std::vector<NotificationInfo> all;
    if (!ReadAllNotifications(all))
        return false;
    for (NotificationInfo& info : all)
        if (CompareNames(info.application, application) == 0)
            ours.push_back({info.handle, {info.type, info.event, info.start, std::move(info.arguments)}});
    return true;
}

bool SetNotification(const PlannedNotification& planned, const std::wstring& application)
{
    // The trigger takes pointers to writable text, so both strings are copied; the copies must
    // live until the call returns.
    std::wstring applicationText = application, arguments = planned.arguments;
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.dwType = planned.type;
    trigger.dwEvent = planned.event;
    trigger.lpszApplication = applicationText.data();
    trigger.lpszArguments = arguments.data();
    trigger.stStartTime = planned.start;
    // The first null asks for a new notification instead of changing an existing one; the last
    // gives no user alert, so the trigger just starts the application.
    return CeSetUserNotificationEx(nullptr, &trigger, nullptr) != nullptr;
}

} // namespace

bool SameNotification(const PlannedNotification& a, const PlannedNotification& b)
{
    if (a.type != b.type || a.arguments != b.arguments)
        return false;
    // Only the field that the type uses is compared, so whatever a pending notification carries in
    // the other cannot make it look different.
    return a.type == CNT_TIME ? SameMoment(a.start, b.start) : a.event == b.event;
}

std::vector<PlannedNotification> PlanNotifications(const std::array<AutoSwitch, 3>& switches,
                                                   const SYSTEMTIME& now)
{
    std::vector<PlannedNotification> plan;
    const auto add = [&plan](const PlannedNotification& notification) {
        // Arguments are not compared here, unlike in SameNotification: if profiles 1 and 2 both
        // ask for the same moment or power event, "-p1" is added first and "-p2" is dropped.
        const bool taken = std::ranges::any_of(plan, [&notification](const PlannedNotification& p) {
            return p.type == notification.type &&
                   (p.type == CNT_TIME ? SameMoment(p.start, notification.start)
                                       : p.event == notification.event);
        });
        if (!taken)
            plan.push_back(notification);
    };
    bool anyTime = false;
    for (int index = 0; index < static_cast<int>(switches.size()); ++index) {
        const AutoSwitch& asked = switches[static_cast<size_t>(index)];
        const std::wstring argument = L"-p" + DecimalText(index + 1);
        if (asked.at) {
            anyTime = true;
            add({CNT_TIME, 0, NextSwitchTime(*asked.at, asked.days, now), argument});
        }
        // The power bits are tested separately, since one profile may ask for both events.
        if (asked.power & kWhenPutOnPower)
            add({CNT_EVENT, NOTIFICATION_EVENT_ON_AC_POWER, {}, argument});
        if (asked.power & kWhenTakenOffPower)
            add({CNT_EVENT, NOTIFICATION_EVENT_OFF_AC_POWER, {}, argument});
    }
    if (anyTime) {
        add({CNT_EVENT, NOTIFICATION_EVENT_TIME_CHANGE, {}, kPlanArgument});
        add({CNT_EVENT, NOTIFICATION_EVENT_TZ_CHANGE, {}, kPlanArgument});
    }
    return plan;
}

bool KeepNotificationsTrue(const std::array<AutoSwitch, 3>& switches, const SYSTEMTIME& now,
                           const std::wstring& application)
{
    const std::vector<PlannedNotification> plan = PlanNotifications(switches, now);
    std::vector<Pending> pending;
    if (!ReadPending(application, pending))
        return false;
    // Each pending notification keeps the first planned one that it is and
    // that none kept before it; one that keeps none goes.
    std::vector<bool> kept(plan.size(), false);
    // Each call below stands left of "&& allDone", so one failure is remembered without skipping
    // the remaining calls.
    bool allDone = true;
    // With A and B planned and A, A, C pending, the first A is kept, the second A and C are
    // cleared, and B is set afterwards.
    for (const Pending& ours : pending) {
        size_t at = 0;
        while (at < plan.size() && (kept[at] || !SameNotification(plan[at], ours.notification)))
            ++at;
        if (at < plan.size())
            kept[at] = true;
        else
            allDone = CeClearUserNotification(ours.handle) && allDone;
    }
    for (size_t at = 0; at < plan.size(); ++at)
        if (!kept[at])
            allDone = SetNotification(plan[at], application) && allDone;
    return allDone;
}

// Most runs have nothing to plan, and find so without the lock: a save that
// runs meanwhile plans after itself. A store that cannot be read says
// nothing of what is asked: what is pending stays.
bool PlanAutomaticSwitches()
{
    const std::wstring application = ModulePath();
    if (std::vector<Pending> pending;
        StoreAsksNoSwitch() && ReadPending(application, pending) && pending.empty())
        return true;
    const CProfileLock exclusive;
    if (!exclusive.IsHeld())
        return false;
    const std::optional<std::array<AutoSwitch, kProfileCount>> switches = ReadStoredSwitches();
    // The time is read once the lock is held, so waiting for it cannot make the plan start from an
    // old moment.
    return switches && KeepNotificationsTrue(*switches, DeviceLocalTime(), application);
}
