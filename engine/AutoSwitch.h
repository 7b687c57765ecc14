#pragma once
// A profile's automatic switch, apart from the store and the device: what it
// asks for, its stored form, when it is next due and whether two profiles ask
// for the same moment. Stored in the profile's key beside its names:
//   SwitchAt       REG_SZ "HH:MM" on a 24-hour clock
//   SwitchDays     REG_DWORD, bit 0 Sunday .. bit 6 Saturday; missing or 0: every day
//   SwitchOnPower  REG_DWORD, 1 when put on external power, 2 when taken off, 3 both
// Older copies of the program read past them. A value of another type, a time
// out of range or day bits above Saturday is ignored as though it were
// missing, and named among the ignored values for the user to be told.

#include "platform/Registry.h"

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

extern const wchar_t kSwitchAtValue[];
extern const wchar_t kSwitchDaysValue[];
extern const wchar_t kSwitchOnPowerValue[];

constexpr unsigned kEveryDay = 0x7F;
constexpr int kMinutesPerDay = 24 * 60;
// SwitchOnPower's bits.
constexpr unsigned kWhenPutOnPower = 1;
constexpr unsigned kWhenTakenOffPower = 2;

struct AutoSwitch {
    // Minutes after midnight, 0..1439; none: no switch at a time of day.
    std::optional<int> at;
    // The days of the week that the time holds on, bit 0 Sunday; never 0.
    unsigned days = kEveryDay;
    // kWhenPutOnPower, kWhenTakenOffPower or both.
    unsigned power = 0;
    // The stored values that were ignored, by name: not part of what is asked.
    std::vector<std::wstring> ignored;

    bool Asks() const { return at.has_value() || power != 0; }
    // The days count only with a time.
    friend bool operator==(const AutoSwitch& a, const AutoSwitch& b)
    {
        return a.at == b.at && (!a.at || a.days == b.days) && a.power == b.power;
    }
};

// The switch that these stored values ask for; a value not stored is null.
AutoSwitch DecodeAutoSwitch(const RegValue* at, const RegValue* days, const RegValue* power);
// The values that store it: SwitchAt with a time, SwitchDays with a time on
// fewer days than all seven, SwitchOnPower with a power event; nothing else.
std::vector<RegValue> EncodeAutoSwitch(const AutoSwitch& autoSwitch);

// "HH:MM" for minutes after midnight, and back; a text that is not one hour
// 0..23 (one or two digits), a colon and two digits of minute 0..59 is none.
std::wstring SwitchAtText(int minutes);
std::optional<int> ParseSwitchAt(const std::wstring& text);

// The first moment strictly after now (local time) that falls at minutes
// after midnight on one of the days; its seconds are 0.
SYSTEMTIME NextSwitchTime(int minutes, unsigned days, const SYSTEMTIME& now);

// Two profiles (index 0..2, first < second) that ask for one moment: the
// same time on a day that both hold, or the same power event (power: that
// event's bit; 0 for a time).
struct SwitchClash {
    int first = -1;
    int second = -1;
    unsigned power = 0;
    int at = 0;
};
std::optional<SwitchClash> FindSwitchClash(const std::array<AutoSwitch, 3>& switches);
// The names of profiles 1..3 (ProfileNames.h), empty for none, by which the
// texts below name them.
using ProfileNamesOf3 = std::array<std::wstring, 3>;
// What Save Settings tells the user of a clash, naming both profiles.
std::wstring SwitchClashText(const SwitchClash& clash, const ProfileNamesOf3& names);
// What Settings tells the user once of the ignored values of each profile;
// empty when there are none.
std::wstring IgnoredSwitchValuesText(const std::array<AutoSwitch, 3>& switches,
                                     const ProfileNamesOf3& names);
