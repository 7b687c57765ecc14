/*
 * Turns the stored values of an automatic switch into an AutoSwitch and back, and works out from
 * it the next due moment, a clash between profiles and the texts for the user. DecodeAutoSwitch
 * reads through DwordOf and ParseSwitchAt, and EncodeAutoSwitch writes through DwordValue,
 * StringValue and SwitchAtText. Times of day are minutes after midnight throughout. Nothing is
 * kept between calls: the caller hands in the values and the present time, and does the storing
 * itself.
 */
#include "engine/AutoSwitch.h"

#include "engine/ProfileNames.h"
#include "platform/Clock.h"
#include "platform/Decimal.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstring>

const wchar_t kSwitchAtValue[] = L"SwitchAt";
const wchar_t kSwitchDaysValue[] = L"SwitchDays";
const wchar_t kSwitchOnPowerValue[] = L"SwitchOnPower";

namespace {

// The size is checked before the copy, so that a value stored with too few or too many bytes is
// refused and not read past its end.
std::optional<DWORD> DwordOf(const RegValue& value)
{
    DWORD number = 0;
    if (value.type != REG_DWORD || value.data.size() != sizeof number)
        return std::nullopt;
    std::memcpy(&number, value.data.data(), sizeof number);
    return number;
}

RegValue DwordValue(const wchar_t* name, DWORD number)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(&number);
    return {name, REG_DWORD, {bytes, bytes + sizeof number}};
}

RegValue StringValue(const wchar_t* name, const std::wstring& text)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    // The terminating zero is stored too: "08:30" takes 6 characters, 12 bytes.
    return {name, REG_SZ, {bytes, bytes + (text.size() + 1) * sizeof(wchar_t)}};
}

// 100-nanosecond units, as a FILETIME counts them.
constexpr unsigned long long kTicksPerMinute = 60ull * 10'000'000ull;

} // namespace

// Each value is judged by itself: one that cannot be read leaves its field at the default and its
// name in ignored, while the others still count.
AutoSwitch DecodeAutoSwitch(const RegValue* at, const RegValue* days, const RegValue* power)
{
    AutoSwitch decoded;
    if (at) {
        // Another type leaves at empty, so the test below reports it just as it does a text that
        // is no time.
        if (at->type == REG_SZ)
            decoded.at = ParseSwitchAt(ValueText(at->data));
        if (!decoded.at)
            decoded.ignored.push_back(kSwitchAtValue);
    }
    if (days) {
        const std::optional<DWORD> bits = DwordOf(*days);
        // One bit above Saturday refuses the whole value: 0x80 is ignored, while 0 becomes 0x7F,
        // which keeps days from ever being 0.
        if (bits && (*bits & ~kEveryDay) == 0)
            decoded.days = *bits == 0 ? kEveryDay : *bits;
        else
            decoded.ignored.push_back(kSwitchDaysValue);
    }
    if (power) {
        const std::optional<DWORD> bits = DwordOf(*power);
        if (bits && (*bits & ~(kWhenPutOnPower | kWhenTakenOffPower)) == 0)
            decoded.power = *bits;
        else
            decoded.ignored.push_back(kSwitchOnPowerValue);
    }
    return decoded;
}

std::vector<RegValue> EncodeAutoSwitch(const AutoSwitch& autoSwitch)
{
    std::vector<RegValue> values;
    // Days are stored only along with a time, since without one they ask for nothing.
    if (autoSwitch.at) {
        values.push_back(StringValue(kSwitchAtValue, SwitchAtText(*autoSwitch.at)));
        // All seven days are stored by leaving the value out, which decodes to the same: 0x7F
        // writes nothing, Monday to Friday writes 0x3E.
        if ((autoSwitch.days & kEveryDay) != kEveryDay)
            values.push_back(DwordValue(kSwitchDaysValue, autoSwitch.days & kEveryDay));
    }
    if (autoSwitch.power != 0)
        values.push_back(DwordValue(kSwitchOnPowerValue, autoSwitch.power));
    return values;
}

std::wstring SwitchAtText(int minutes)
{
    const auto twoDigits = [](int number) {
        return std::wstring{static_cast<wchar_t>(L'0' + number / 10),
                            static_cast<wchar_t>(L'0' + number % 10)};
    };
    // Holds for 0..1439, where both parts stay below 100: 545 gives 9 and 5, so "09:05".
    return twoDigits(minutes / 60) + L":" + twoDigits(minutes % 60);
}

std::optional<int> ParseSwitchAt(const std::wstring& text)
{
    const size_t colon = text.find(L':');
    // One or two characters before the colon and exactly two after it: "7:05" passes, "7:5" and
    // ":30" do not. With four digits at most, the sums below cannot overflow.
    if (colon == std::wstring::npos || colon == 0 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    int hour = 0, minute = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == colon)
            continue;
        // This also refuses a second colon, as in "1::5".
        if (text[i] < L'0' || text[i] > L'9')
            return std::nullopt;
        int& part = i < colon ? hour : minute;
        part = part * 10 + (text[i] - L'0');
    }
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return hour * 60 + minute;
}

// Midnight of now's day, then each of the next seven days: one of them is on
// the days, and at most one of them (today) comes too early.
SYSTEMTIME NextSwitchTime(int minutes, unsigned days, const SYSTEMTIME& now)
{
    // With no day set, no weekday in the loop would match.
    if ((days & kEveryDay) == 0)
        days = kEveryDay;
    SYSTEMTIME midnight = now;
    midnight.wHour = midnight.wMinute = midnight.wSecond = midnight.wMilliseconds = 0;
    const unsigned long long today = TicksOf(midnight), current = TicksOf(now);
    // Day 7 is needed when today is the only day chosen and its time has passed: on a Monday at
    // 10:00, 09:00 on Mondays is due on day 7.
    for (int day = 0; day <= 7; ++day) {
        const unsigned long long due =
            today + (static_cast<unsigned long long>(day) * kMinutesPerDay + minutes) * kTicksPerMinute;
        const SYSTEMTIME time = TimeOf(due);
        // A moment equal to now does not count, so asking again at the very moment of a switch
        // gives the following one. wDayOfWeek counts from Sunday as 0, as the bits of days do.
        if (due > current && (days & (1u << time.wDayOfWeek)))
            return time;
    }
    return TimeOf(today + (7ull * kMinutesPerDay + minutes) * kTicksPerMinute);
}

// Goes through the pairs 0-1, 0-2 and 1-2 and stops at the first clash, the time before the power
// events within a pair, so further clashes show only once this one is resolved.
std::optional<SwitchClash> FindSwitchClash(const std::array<AutoSwitch, 3>& switches)
{
    for (int first = 0; first < 3; ++first)
        for (int second = first + 1; second < 3; ++second) {
            const AutoSwitch& a = switches[first];
            const AutoSwitch& b = switches[second];
            // The same time clashes only on a shared day: Monday to Friday (0x3E) and the weekend
            // (0x41) have no bit in common.
            if (a.at && b.at && *a.at == *b.at && (a.days & b.days))
                return SwitchClash{first, second, 0, *a.at};
            for (const unsigned event : {kWhenPutOnPower, kWhenTakenOffPower})
                if (a.power & b.power & event)
                    return SwitchClash{first, second, event, 0};
        }
    return std::nullopt;
}

std::wstring SwitchClashText(const SwitchClash& clash, const ProfileNamesOf3& names)
{
    // A power of 0 marks a clash of times; only then does clash.at mean anything.
    const std::wstring when =
        clash.power == kWhenPutOnPower      ? L"when put on external power"
        : clash.power == kWhenTakenOffPower ? L"when taken off external power"
                                            : L"at " + SwitchAtText(clash.at) + L" on a day that both have";
    return Joined({ProfileTitle(clash.first, names[static_cast<size_t>(clash.first)]), L" and ",
                   ProfileTitle(clash.second, names[static_cast<size_t>(clash.second)]),
                   L" both switch ", when, L". Change one of them, then save again."});
}

std::wstring IgnoredSwitchValuesText(const std::array<AutoSwitch, 3>& switches,
                                     const ProfileNamesOf3& names)
{
    std::wstring text;
    for (int index = 0; index < 3; ++index) {
        const std::vector<std::wstring>& ignored = switches[index].ignored;
        if (ignored.empty())
            continue;
        // The line break goes before each profile but the first, so the list neither starts nor
        // ends with one.
        text += text.empty() ? L"" : L"\n";
        text += ProfileTitle(index, names[static_cast<size_t>(index)]) + L": ";
        for (size_t i = 0; i < ignored.size(); ++i)
            text += (i == 0 ? L"" : L", ") + ignored[i];
    }
    if (text.empty())
        return text;
    return Joined({L"These automatic switch values could not be read and are ignored:\n", text,
                   L"\n\nA save stores the automatic switch as Settings shows it."});
}
