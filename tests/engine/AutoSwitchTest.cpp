/*
 * Checks the automatic switch of profiles along its whole path: stored registry values are decoded
 * into an AutoSwitch, that gives the next moment to switch, and the moments become planned
 * notifications. The first tests are tables over pure functions, with the current time passed in,
 * so they need neither the clock nor the registry. Those on StoredSwitchTest go through the real
 * store and the notification calls. Profile indices count from 0 here, while the messages and the
 * -p arguments count from 1. Times are minutes after midnight, so 08:30 is 510, and an empty
 * optional means no time.
 */
#include "engine/AutoSwitch.h"
#include "engine/ProfileStore.h"
#include "engine/Profiles.h"
#include "engine/SwitchPlan.h"
#include "platform/Files.h"
#include "platform/Notify.h"
#include "platform/Registry.h"

#include "tests/support/Device.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>

namespace {

// A REG_SZ value whose data includes the terminating null, as the registry expects of strings.
// L"08:30" has five characters, so with the null it becomes 12 bytes.
RegValue Text(const wchar_t* name, const std::wstring& text)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return {name, REG_SZ, {bytes, bytes + (text.size() + 1) * sizeof(wchar_t)}};
}

// The four bytes of a number, by default as REG_DWORD. Passing another type keeps the bytes right
// and makes only the type wrong, which is how the decoder's type check is tested apart from its
// size check.
RegValue Number(const wchar_t* name, DWORD number, DWORD type = REG_DWORD)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(&number);
    return {name, type, {bytes, bytes + sizeof number}};
}

// A local time; 2027-01-04 is a Monday.
SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second = 0)
{
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    // SystemTimeToFileTime ignores the day of the week it is given, so the zero left by the
    // initializer does no harm. Neither call converts between time zones: the date and hour come
    // back as they went in.
    FILETIME file{};
    ::SystemTimeToFileTime(&time, &file);
    ::FileTimeToSystemTime(&file, &time);  // fills in the day of the week
    return time;
}

// Fixed-width text for comparing moments, so a failure prints a readable date. The 19 characters
// and the null fit the buffer.
std::wstring Text(const SYSTEMTIME& time)
{
    wchar_t text[32];
    wsprintfW(text, L"%04u-%02u-%02u %02u:%02u:%02u", time.wYear, time.wMonth, time.wDay, time.wHour,
              time.wMinute, time.wSecond);
    return text;
}

// The bit of a weekday in a days mask, numbered as in SYSTEMTIME with Sunday as 0. Monday is 0x02
// and Saturday 0x40, so 0x3E is Monday to Friday and 0x7F the whole week.
constexpr unsigned Day(int weekday)
{
    return 1u << weekday;
}
constexpr int kSunday = 0, kMonday = 1, kSaturday = 6;

// The hour may have one digit or two, but the minute needs exactly two, and nothing may stand
// before or after. Signs, spaces and a trailing newline are in the table because lenient number
// parsers let some of them through.
TEST(SwitchAtTextTest, ReadsTheTwentyFourHourClockAndNothingElse)
{
    const struct {
        std::wstring text;
        std::optional<int> minutes;
    } cases[] = {
        {L"00:00", 0},       {L"08:30", 8 * 60 + 30}, {L"8:30", 8 * 60 + 30}, {L"23:59", 1439},
        {L"24:00", {}},      {L"12:60", {}},          {L"123:00", {}},        {L"12:5", {}},
        {L"12:005", {}},     {L":30", {}},            {L"12-30", {}},         {L"", {}},
        {L" 8:30", {}},      {L"08:30 ", {}},         {L"+8:30", {}},         {L"0x:30", {}},
        {L"08:30\n", {}},    {L"99:99", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSwitchAt(c.text), c.minutes) << c.text;
    // Each time must survive being written and read back. The values sit on the edges of an hour
    // and of the day: 59 and 60, 0 and 1439.
    for (const int minutes : {0, 1, 59, 60, 8 * 60 + 30, 1439})
        EXPECT_EQ(ParseSwitchAt(SwitchAtText(minutes)), minutes) << minutes;
    // The round trip alone would not notice a missing zero, since 8:05 parses as well. This pins
    // the padded form.
    EXPECT_EQ(SwitchAtText(8 * 60 + 5), L"08:05");
}

// Each odd value is ignored as though missing, and named; the others hold.
TEST(DecodeAutoSwitchTest, IgnoresAndNamesEveryOddValue)
{
    const RegValue at = Text(kSwitchAtValue, L"08:30");
    const RegValue weekdays = Number(kSwitchDaysValue, 0x3E);
    const RegValue both = Number(kSwitchOnPowerValue, 3);
    const RegValue atAsNumber = Number(kSwitchAtValue, 830);
    const RegValue atOutOfRange = Text(kSwitchAtValue, L"25:00");
    // The same bytes as the valid time, so the type alone must cause the refusal.
    const RegValue atExpandable = {kSwitchAtValue, REG_EXPAND_SZ, at.data};
    const RegValue daysAsText = Text(kSwitchDaysValue, L"62");
    // Bit 7 lies above Saturday's bit 6. The row expects every day, not 0x3E: one bit out of range
    // drops the whole mask instead of being cut off.
    const RegValue daysAbove = Number(kSwitchDaysValue, 0x80 | 0x3E);
    // Typed as a DWORD but two bytes long. A decoder that trusted the type and copied four bytes
    // would read past the end of the data.
    const RegValue daysShort = {kSwitchDaysValue, REG_DWORD, {0x3E, 0}};
    const RegValue daysBinary = Number(kSwitchDaysValue, 0x3E, REG_BINARY);
    // Zero is a valid way to say every day, so unlike the odd values it must not be named as
    // ignored. The same holds for powerZero, which means no power event.
    const RegValue daysZero = Number(kSwitchDaysValue, 0);
    const RegValue powerFour = Number(kSwitchOnPowerValue, 4);
    const RegValue powerText = Text(kSwitchOnPowerValue, L"1");
    const RegValue powerZero = Number(kSwitchOnPowerValue, 0);
    const struct {
        const char* what;
        const RegValue* at;
        const RegValue* days;
        const RegValue* power;
        std::optional<int> wantAt;
        unsigned wantDays;
        unsigned wantPower;
        std::vector<std::wstring> ignored;
    } cases[] = {
        {"none stored", nullptr, nullptr, nullptr, {}, kEveryDay, 0, {}},
        {"all three", &at, &weekdays, &both, 510, 0x3E, 3, {}},
        {"days 0 is every day", &at, &daysZero, nullptr, 510, kEveryDay, 0, {}},
        {"power 0 is none", nullptr, nullptr, &powerZero, {}, kEveryDay, 0, {}},
        {"time as a number", &atAsNumber, &weekdays, &both, {}, 0x3E, 3, {kSwitchAtValue}},
        {"time out of range", &atOutOfRange, nullptr, nullptr, {}, kEveryDay, 0, {kSwitchAtValue}},
        {"time expandable", &atExpandable, nullptr, nullptr, {}, kEveryDay, 0, {kSwitchAtValue}},
        {"days as text", &at, &daysAsText, nullptr, 510, kEveryDay, 0, {kSwitchDaysValue}},
        {"days above Saturday", &at, &daysAbove, nullptr, 510, kEveryDay, 0, {kSwitchDaysValue}},
        {"days of two bytes", &at, &daysShort, nullptr, 510, kEveryDay, 0, {kSwitchDaysValue}},
        {"days binary", &at, &daysBinary, nullptr, 510, kEveryDay, 0, {kSwitchDaysValue}},
        {"power 4", &at, nullptr, &powerFour, 510, kEveryDay, 0, {kSwitchOnPowerValue}},
        {"power as text", nullptr, nullptr, &powerText, {}, kEveryDay, 0, {kSwitchOnPowerValue}},
        {"all odd", &atAsNumber, &daysAbove, &powerFour, {}, kEveryDay, 0,
         {kSwitchAtValue, kSwitchDaysValue, kSwitchOnPowerValue}},
    };
    for (const auto& c : cases) {
        // A null pointer stands for a value that is not stored. It takes the same default as an
        // odd one but adds nothing to the ignored names, which come in the order time, days,
        // power.
        const AutoSwitch decoded = DecodeAutoSwitch(c.at, c.days, c.power);
        EXPECT_EQ(decoded.at, c.wantAt) << c.what;
        EXPECT_EQ(decoded.days, c.wantDays) << c.what;
        EXPECT_EQ(decoded.power, c.wantPower) << c.what;
        EXPECT_EQ(decoded.ignored, c.ignored) << c.what;
    }
}

// Only what differs from the defaults is stored: every day and no power event leave no value
// behind. Midnight, 0 minutes, still counts as a time and must be stored, unlike the empty
// optional.
TEST(EncodeAutoSwitchTest, StoresWhatIsAskedAndDecodesBack)
{
    const struct {
        const char* what;
        AutoSwitch asked;
        std::vector<std::wstring> names;
    } cases[] = {
        {"nothing", {}, {}},
        {"a time on every day", {510, kEveryDay, 0, {}}, {kSwitchAtValue}},
        {"a time on weekdays", {510, 0x3E, 0, {}}, {kSwitchAtValue, kSwitchDaysValue}},
        {"power alone", {{}, kEveryDay, kWhenTakenOffPower, {}}, {kSwitchOnPowerValue}},
        {"all", {0, Day(kSunday), 3, {}}, {kSwitchAtValue, kSwitchDaysValue, kSwitchOnPowerValue}},
    };
    for (const auto& c : cases) {
        const std::vector<RegValue> values = EncodeAutoSwitch(c.asked);
        std::vector<std::wstring> names;
        // These point into values, so they hold only while that vector is unchanged. Any name
        // other than the first two lands in power; the comparison of names catches one that does
        // not belong.
        const RegValue *at = nullptr, *days = nullptr, *power = nullptr;
        for (const RegValue& value : values) {
            names.push_back(value.name);
            (value.name == kSwitchAtValue ? at : value.name == kSwitchDaysValue ? days : power) = &value;
        }
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(DecodeAutoSwitch(at, days, power), c.asked) << c.what;
    }
    // The checks below go by position, so they rely on the order time, days, power that the table
    // has just confirmed.
    const std::vector<RegValue> stored = EncodeAutoSwitch({8 * 60 + 30, 0x3E, 1, {}});
    EXPECT_EQ(stored[0].type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(ValueText(stored[0].data), L"08:30");
    EXPECT_EQ(stored[1].type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(stored[2].type, static_cast<DWORD>(REG_DWORD));
}

// The moment must lie strictly after now. At 08:30:00 itself today's is over, so a notification
// that plans the next one as it fires does not plan itself again. With Mondays alone asked and
// today's just missed, the search has to reach seven days ahead, from January 4 to January 11.
TEST(NextSwitchTimeTest, IsTheFirstMomentAfterNowOnAnAskedDay)
{
    const int at = 8 * 60 + 30;
    const struct {
        const char* what;
        SYSTEMTIME now;
        unsigned days;
        std::wstring next;
    } cases[] = {
        {"a minute ahead, today", Time(2027, 1, 4, 8, 29), kEveryDay, L"2027-01-04 08:30:00"},
        {"a second ahead", Time(2027, 1, 4, 8, 29, 59), kEveryDay, L"2027-01-04 08:30:00"},
        {"at the time itself: tomorrow's", Time(2027, 1, 4, 8, 30), kEveryDay, L"2027-01-05 08:30:00"},
        {"just after", Time(2027, 1, 4, 8, 30, 1), kEveryDay, L"2027-01-05 08:30:00"},
        {"today off: the next day on", Time(2027, 1, 4, 8, 0), 0x7F & ~Day(kMonday),
         L"2027-01-05 08:30:00"},
        {"only Mondays, just missed", Time(2027, 1, 4, 9, 0), Day(kMonday), L"2027-01-11 08:30:00"},
        {"only Mondays, on Monday", Time(2027, 1, 4, 8, 0), Day(kMonday), L"2027-01-04 08:30:00"},
        {"Saturday off on a Friday night", Time(2027, 1, 8, 23, 0), 0x7F & ~Day(kSaturday),
         L"2027-01-10 08:30:00"},
        {"over the year's end", Time(2027, 12, 31, 9, 0), kEveryDay, L"2028-01-01 08:30:00"},
        {"over a leap day", Time(2028, 2, 28, 9, 0), kEveryDay, L"2028-02-29 08:30:00"},
        {"no day is every day", Time(2027, 1, 4, 9, 0), 0, L"2027-01-05 08:30:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(NextSwitchTime(at, c.days, c.now)), c.next) << c.what;
    // The two ends of the day: midnight asked for one second before it falls on the next date, and
    // 23:59 asked for at midnight stays on the same one.
    EXPECT_EQ(Text(NextSwitchTime(0, kEveryDay, Time(2027, 1, 4, 23, 59, 59))), L"2027-01-05 00:00:00");
    EXPECT_EQ(Text(NextSwitchTime(1439, kEveryDay, Time(2027, 1, 4, 0, 0))), L"2027-01-04 23:59:00");
}

// Two profiles clash on a time only if their minutes are equal and their days share a bit:
// Saturday and Sunday give 0x41, Monday 0x02, with nothing in common. They clash on power if their
// event masks overlap, and the clash then carries the shared event alone.
TEST(FindSwitchClashTest, FindsOneMomentAskedTwice)
{
    const AutoSwitch none;
    const AutoSwitch at830{510, kEveryDay, 0, {}};
    const AutoSwitch at830Weekend{510, Day(kSunday) | Day(kSaturday), 0, {}};
    const AutoSwitch at830Monday{510, Day(kMonday), 0, {}};
    const AutoSwitch at900{540, kEveryDay, 0, {}};
    const AutoSwitch onPower{{}, kEveryDay, kWhenPutOnPower, {}};
    const AutoSwitch offPower{{}, kEveryDay, kWhenTakenOffPower, {}};
    const AutoSwitch bothPower{{}, kEveryDay, 3, {}};
    const struct {
        const char* what;
        std::array<AutoSwitch, 3> switches;
        // -1 marks a row that expects no clash; the loop then skips the members, as there is
        // nothing to read.
        int first, second;
        unsigned power;
    } cases[] = {
        {"nothing asked", {none, none, none}, -1, -1, 0},
        {"different times", {at830, at900, none}, -1, -1, 0},
        {"one time, days apart", {at830Weekend, at830Monday, none}, -1, -1, 0},
        {"one time on a shared day", {at830, none, at830Monday}, 0, 2, 0},
        {"different power events", {onPower, offPower, at830}, -1, -1, 0},
        {"one power event", {none, bothPower, offPower}, 1, 2, kWhenTakenOffPower},
        {"put on twice", {onPower, bothPower, none}, 0, 1, kWhenPutOnPower},
    };
    for (const auto& c : cases) {
        const std::optional<SwitchClash> clash = FindSwitchClash(c.switches);
        ASSERT_EQ(clash.has_value(), c.first >= 0) << c.what;
        if (!clash)
            continue;
        EXPECT_EQ(clash->first, c.first) << c.what;
        EXPECT_EQ(clash->second, c.second) << c.what;
        EXPECT_EQ(clash->power, c.power) << c.what;
    }
    // The members are the two indices, the power event and the minutes. A power of 0 selects the
    // wording for a time, and 510 is written back as 08:30.
    EXPECT_EQ(SwitchClashText({0, 2, 0, 510}, {}),
              L"Profile 1 and Profile 3 both switch at 08:30 on a day that both have. Change one "
              L"of them, then save again.");
    EXPECT_EQ(SwitchClashText({1, 2, kWhenTakenOffPower, 0}, {}),
              L"Profile 2 and Profile 3 both switch when taken off external power. Change one of "
              L"them, then save again.");
    EXPECT_EQ(SwitchClashText({1, 2, kWhenTakenOffPower, 0}, {L"Work", L"Home", L""}),
              L"Profile 2 (Home) and Profile 3 both switch when taken off external power. Change "
              L"one of them, then save again.")
        << "a named profile by its name too";
}

TEST(PlanNotificationsTest, PlansEachAskedMomentOnceAndTheTimesAnew)
{
    const SYSTEMTIME now = Time(2027, 1, 4, 8, 29);
    // Writes a notification as its start time or its event number, followed by its arguments, so
    // that a whole plan compares as a list of lines, order included.
    const auto line = [](const PlannedNotification& n) {
        return (n.type == CNT_TIME ? Text(n.start) : L"event " + std::to_wstring(n.event)) + L" " +
               n.arguments;
    };
    const struct {
        const char* what;
        std::array<AutoSwitch, 3> switches;
        std::vector<std::wstring> plan;
    } cases[] = {
        {"nothing asked: nothing planned", {}, {}},
        {"power alone: no plan anew",
         {AutoSwitch{}, AutoSwitch{{}, kEveryDay, 3, {}}, AutoSwitch{}},
         {L"event 3 -p2", L"event 4 -p2"}},
        {"a time, with the plan anew",
         {AutoSwitch{}, AutoSwitch{510, kEveryDay, 0, {}}, AutoSwitch{}},
         {L"2027-01-04 08:30:00 -p2", L"event 1 -plan", L"event 12 -plan"}},
        {"two times and a power event",
         {AutoSwitch{540, kEveryDay, kWhenPutOnPower, {}}, AutoSwitch{}, AutoSwitch{510, Day(kSunday), 0, {}}},
         {L"2027-01-04 09:00:00 -p1", L"event 3 -p1", L"2027-01-10 08:30:00 -p3", L"event 1 -plan",
          L"event 12 -plan"}},
        {"a clash goes to the first",
         {AutoSwitch{510, kEveryDay, 1, {}}, AutoSwitch{510, kEveryDay, 1, {}}, AutoSwitch{}},
         {L"2027-01-04 08:30:00 -p1", L"event 3 -p1", L"event 1 -plan", L"event 12 -plan"}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> plan;
        // The plan goes profile by profile, the time before the power events, and the two -plan
        // entries come last. Those two appear only if some profile asks for a time. Where two
        // profiles ask for the same moment, the lower index keeps it and the other gets no entry.
        for (const PlannedNotification& n : PlanNotifications(c.switches, now))
            plan.push_back(line(n));
        EXPECT_EQ(plan, c.plan) << c.what;
    }
}

// Reading and saving through the store, in a sandbox.
class StoredSwitchTest : public ::testing::Test {
protected:
    // The edited profiles are global and outlive the test, so their names would otherwise reach
    // the next one.
    void TearDown() override
    {
        for (ProfileList& list : g_editProfiles)
            list.clear();
    }
    RegistrySandbox m_sandbox;
};

// Writes a value with exactly this type and these bytes, including ones a save would not produce.
// The ASSERT macros need a void function, and a failure here leaves only this helper, not the
// calling test.
void StoreValue(int index, const RegValue& value)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, DeviceProfilePath(index)), ERROR_SUCCESS);
    ASSERT_EQ(key.SetValue(value.name, value.type, value.data.data(),
                           static_cast<DWORD>(value.data.size())),
              ERROR_SUCCESS);
}

TEST_F(StoredSwitchTest, TheSaveCarriesTheSwitchAndTheReadersSeeIt)
{
    StoreProfile(0, {L"Date"});
    StoreProfile(1, {L"Tasks"});
    ASSERT_EQ(LoadEditProfiles().status, StoreStatus::Done);
    g_editProfiles[1].autoSwitch = {510, 0x3E, kWhenPutOnPower, {}};
    ASSERT_TRUE(SaveAllProfiles());

    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, DeviceProfilePath(1), KeyAccess::Read), ERROR_SUCCESS);
    std::wstring at;
    ASSERT_TRUE(ReadStringValue(key, kSwitchAtValue, at));
    EXPECT_EQ(at, L"08:30");
    // The switch values lie in the same key as the names of the profile, and must not be taken for
    // names.
    EXPECT_EQ(StoredProfile(1), ProfileNames{L"Tasks"});

    const std::array<AutoSwitch, kProfileCount> read = ReadStoredSwitches().value();
    EXPECT_EQ(read[0], AutoSwitch{});
    EXPECT_EQ(read[1], (AutoSwitch{510, 0x3E, kWhenPutOnPower, {}}));
    for (ProfileList& list : g_editProfiles)
        list.clear();
    ASSERT_EQ(LoadEditProfiles().status, StoreStatus::Done);
    EXPECT_EQ(g_editProfiles[1].autoSwitch, (AutoSwitch{510, 0x3E, kWhenPutOnPower, {}}));

    // Asking for nothing again takes every value away.
    g_editProfiles[1].autoSwitch = {};
    ASSERT_TRUE(SaveAllProfiles());
    DWORD bytes = 0;
    // Opened again so that the probes see what the save left under this path. Had the key been
    // deleted and made anew, the earlier handle would fail with a different error than a missing
    // value does.
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, DeviceProfilePath(1), KeyAccess::Read), ERROR_SUCCESS);
    for (const wchar_t* name : {kSwitchAtValue, kSwitchDaysValue, kSwitchOnPowerValue})
        EXPECT_EQ(key.ProbeValue(name, bytes), ERROR_FILE_NOT_FOUND) << name;
}

TEST_F(StoredSwitchTest, OddValuesAreReadAsMissingAndNamed)
{
    StoreProfile(2, {L"Date"});
    StoreValue(2, Number(kSwitchAtValue, 830));
    // 0x100 is bit 8, beyond the seven days, so the value has the right type and size and is
    // refused for its range.
    StoreValue(2, Number(kSwitchDaysValue, 0x100));
    StoreValue(2, Text(kSwitchOnPowerValue, L"3"));
    const std::array<AutoSwitch, kProfileCount> read = ReadStoredSwitches().value();
    EXPECT_FALSE(read[2].Asks());
    EXPECT_EQ(read[2].ignored,
              (std::vector<std::wstring>{kSwitchAtValue, kSwitchDaysValue, kSwitchOnPowerValue}));
    ASSERT_EQ(LoadEditProfiles().status, StoreStatus::Done);
    EXPECT_EQ(g_editProfiles[2].autoSwitch.ignored.size(), 3u);
    EXPECT_EQ(IgnoredSwitchValuesText(read, {}),
              L"These automatic switch values could not be read and are ignored:\nProfile 3: "
              L"SwitchAt, SwitchDays, SwitchOnPower\n\nA save stores the automatic switch as "
              L"Settings shows it.");
    EXPECT_EQ(IgnoredSwitchValuesText(read, {L"", L"", L"Travel"}),
              L"These automatic switch values could not be read and are ignored:\nProfile 3 "
              L"(Travel): SwitchAt, SwitchDays, SwitchOnPower\n\nA save stores the automatic "
              L"switch as Settings shows it.");
    EXPECT_EQ(IgnoredSwitchValuesText({}, {}), L"");
}

// The notifications follow the switches, and leave another application's be.
TEST_F(StoredSwitchTest, KeepsOnlyItsOwnNotificationsTrue)
{
    const std::wstring us = L"C:\\Program Files\\Pivora\\pivora.exe";
    std::wstring other = L"C:\\Windows\\alarm.exe", otherArguments = L"-ring";
    CE_NOTIFICATION_TRIGGER trigger{sizeof trigger, CNT_EVENT, NOTIFICATION_EVENT_ON_AC_POWER,
                                    other.data(), otherArguments.data(), {}, {}};
    // Belongs to another program and listens to the same power event as the plan below. Only the
    // application path tells it apart, so it shows that ownership is not judged by the event.
    const HANDLE others = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
    ASSERT_NE(others, nullptr);

    // The first call only asks for the count, the second fills a list of that size. Comparing
    // handles rather than counts shows whether a notification was kept or deleted and set again.
    const auto pending = [] {
        DWORD count = 0;
        CeGetUserNotificationHandles(nullptr, 0, &count);
        std::vector<HANDLE> handles(count);
        EXPECT_TRUE(CeGetUserNotificationHandles(handles.data(), count, &count));
        return handles;
    };
    const SYSTEMTIME now = Time(2027, 1, 4, 8, 29);
    std::array<AutoSwitch, 3> switches{};
    EXPECT_TRUE(KeepNotificationsTrue(switches, now, us));
    EXPECT_EQ(pending(), std::vector<HANDLE>{others});

    switches[1] = {510, kEveryDay, 3, {}};
    EXPECT_TRUE(KeepNotificationsTrue(switches, now, us));
    const std::vector<HANDLE> planned = pending();
    // The other program's one, and five of ours: the time, two power events for mask 3, and the
    // two that plan anew.
    EXPECT_EQ(planned.size(), 1u + 5u);
    // The same plan again changes nothing.
    EXPECT_TRUE(KeepNotificationsTrue(switches, now, us));
    EXPECT_EQ(pending(), planned);
    // At the time, tomorrow's takes its place; the rest stays.
    EXPECT_TRUE(KeepNotificationsTrue(switches, Time(2027, 1, 4, 8, 30), us));
    const std::vector<HANDLE> replanned = pending();
    EXPECT_EQ(replanned.size(), planned.size());
    // An equal count with different handles means one was exchanged: the one for 08:30 today gave
    // way to the one for tomorrow.
    EXPECT_NE(replanned, planned);

    EXPECT_TRUE(KeepNotificationsTrue({}, now, us));
    EXPECT_EQ(pending(), std::vector<HANDLE>{others});
}

// A profile that cannot be read says nothing of what is asked: the plan
// leaves what is pending as it is, until the store can be read again.
TEST_F(StoredSwitchTest, AStoreThatCannotBeReadLeavesThePlanAsItIs)
{
    // PlanAutomaticSwitches takes no path, so the notification must carry this module's own to
    // count as ours. Otherwise it would be left alone in any case and the test would prove
    // nothing.
    std::wstring us = ModulePath(), arguments = L"-p2";
    CE_NOTIFICATION_TRIGGER trigger{sizeof trigger, CNT_EVENT, NOTIFICATION_EVENT_ON_AC_POWER,
                                    us.data(), arguments.data(), {}, {}};
    const HANDLE ours = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
    ASSERT_NE(ours, nullptr);
    StoreProfile(1, {L"Date"});
    SetDword(HKEY_CURRENT_USER, DeviceProfilePath(1), kSwitchOnPowerValue, kWhenPutOnPower);
    {
        const UnreadableKey unreadable(HKEY_CURRENT_USER, DeviceProfilePath(1));
        EXPECT_FALSE(ReadStoredSwitches());
        EXPECT_FALSE(PlanAutomaticSwitches());
        DWORD needed = 0;
        // Asks with no buffer, purely to learn whether the handle still exists: a live
        // notification answers that the buffer is too small.
        EXPECT_FALSE(CeGetUserNotification(ours, 0, &needed, nullptr));
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER))
            << "the notification went";
    }
    // The key is readable again and now asks for nothing, so this time the plan must remove the
    // notification. That shows it stayed before because of the failed read.
    SetDword(HKEY_CURRENT_USER, DeviceProfilePath(1), kSwitchOnPowerValue, 0);
    EXPECT_TRUE(PlanAutomaticSwitches());
    // Starts at 1 so that the 0 expected below can only come from the call.
    DWORD count = 1;
    EXPECT_TRUE(CeGetUserNotificationHandles(nullptr, 0, &count));
    EXPECT_EQ(count, 0u) << "nothing is asked once the store can be read";
}

} // namespace
