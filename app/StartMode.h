#pragma once
// What the command line asks of the program.

#include <string>

// -1: show the bar; 0: open Settings at once; 1..3: switch to that profile;
// kStartModePlan: plan the automatic switches anew.
using StartMode = int;

constexpr StartMode kStartModeNone = -1;
constexpr StartMode kStartModePlan = 4;

// What each start mode means; these are the program's only readings of one.
// 0 opens Settings over a bar that is never shown.
constexpr bool OpensSettings(StartMode mode)
{
    return mode == 0;
}
// 1..3 switch to that profile number without showing anything.
constexpr bool SwitchesProfile(StartMode mode)
{
    return mode >= 1 && mode <= 3;
}
// kStartModePlan plans the automatic switches, as every start does, and
// does nothing else: the device's notification engine starts it so after a
// change of the clock or the time zone.
constexpr bool PlansOnly(StartMode mode)
{
    return mode == kStartModePlan;
}
// Any other value, -1 and those no command line gives alike, shows the bar.
constexpr bool ShowsBar(StartMode mode)
{
    return !OpensSettings(mode) && !SwitchesProfile(mode) && !PlansOnly(mode);
}
// The bar, and Settings over it, show a window; a profile switch shows none,
// nor does a plan.
constexpr bool ShowsWindow(StartMode mode)
{
    return !SwitchesProfile(mode) && !PlansOnly(mode);
}

// The argument string, trimmed of white space, must equal "-p0".."-p3" or
// kPlanArgument as a whole; anything else shows the bar.
StartMode ParseStartMode(const std::wstring& arguments);
