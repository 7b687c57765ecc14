// The notification API's contracts, over the host's database in a registry
// sandbox.

#include "platform/Notify.h"

#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the notification calls by a round trip: triggers are set, their handles are listed, and
// each is read back from the buffer that the call fills. Handles and ReadNotification wrap the
// two-step protocol of asking for the size first and fetching second, so the test bodies compare
// plain values. The tests go from setting, replacing and clearing, through triggers that must be
// refused, to database keys written by hand.
class NotifyTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test gets a sandbox of its own and
    // can expect exact handle lists.
    RegistrySandbox m_registry;
};

// Lists the handles in the order the call gives them. The first call has no room and only learns
// the count, so its result is not checked; the second must succeed, even for a count of zero.
std::vector<HANDLE> Handles()
{
    DWORD count = 0;
    CeGetUserNotificationHandles(nullptr, 0, &count);
    std::vector<HANDLE> handles(count);
    EXPECT_TRUE(CeGetUserNotificationHandles(handles.data(), count, &count));
    return handles;
}

// Holds copies of the strings, since the trigger's pointers lead into a buffer that dies with
// ReadNotification.
struct Read {
    bool found = false;
    DWORD type = 0, event = 0;
    std::wstring application, arguments;
    SYSTEMTIME start{};
};

// Asks for the size with no buffer, then fetches into one of that size. A handle that cannot be
// read gives a Read with found still false, which is how the tests tell it from a stored
// notification.
Read ReadNotification(HANDLE handle)
{
    DWORD needed = 0;
    Read read;
    EXPECT_FALSE(CeGetUserNotification(handle, 0, &needed, nullptr));
    // The sizing call fails for a readable handle too; only this error means that needed holds a
    // size to fetch.
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return read;
    std::vector<BYTE> buffer(needed);
    if (!CeGetUserNotification(handle, needed, &needed, buffer.data()))
        return read;
    const auto* header = reinterpret_cast<const CE_NOTIFICATION_INFO_HEADER*>(buffer.data());
    EXPECT_EQ(header->hNotification, handle);
    EXPECT_EQ(header->pceun, nullptr);
    const CE_NOTIFICATION_TRIGGER& trigger = *header->pcent;
    EXPECT_EQ(trigger.dwSize, sizeof trigger);
    // What the header points to lies in the buffer.
    EXPECT_GE(reinterpret_cast<const BYTE*>(trigger.lpszArguments), buffer.data());
    // This also rules out null arguments, from which a wstring must not be built; a trigger set
    // without arguments reads back as an empty string.
    EXPECT_LT(reinterpret_cast<const BYTE*>(trigger.lpszArguments), buffer.data() + buffer.size());
    return {true, trigger.dwType, trigger.dwEvent, trigger.lpszApplication, trigger.lpszArguments,
            trigger.stStartTime};
}

TEST_F(NotifyTest, SetsReadsReplacesAndClears)
{
    std::wstring application = L"\\Windows\\app.exe", arguments = L"-p2";
    // The fields run year, month, day of week, day, hour, minute: Monday 4 January 2027, 8:30.
    SYSTEMTIME at{2027, 1, 1, 4, 8, 30, 0, 0};
    CE_NOTIFICATION_TRIGGER time{sizeof time, CNT_TIME, 0, application.data(), arguments.data(), at, {}};
    CE_NOTIFICATION_TRIGGER event{sizeof event, CNT_EVENT, NOTIFICATION_EVENT_ON_AC_POWER,
                                  application.data(), nullptr, {}, {}};
    EXPECT_TRUE(Handles().empty());
    const HANDLE first = CeSetUserNotificationEx(nullptr, &time, nullptr);
    const HANDLE second = CeSetUserNotificationEx(nullptr, &event, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Vectors compare in order, so this also requires the older handle to come first.
    EXPECT_EQ(Handles(), (std::vector<HANDLE>{first, second}));

    Read read = ReadNotification(first);
    EXPECT_TRUE(read.found);
    EXPECT_EQ(read.type, CNT_TIME);
    EXPECT_EQ(read.application, application);
    EXPECT_EQ(read.arguments, arguments);
    EXPECT_EQ(read.start.wHour, 8);
    EXPECT_EQ(read.start.wMinute, 30);
    read = ReadNotification(second);
    EXPECT_EQ(read.type, CNT_EVENT);
    EXPECT_EQ(read.event, NOTIFICATION_EVENT_ON_AC_POWER);
    EXPECT_EQ(read.arguments, L"");

    // In place of the first, under its handle.
    EXPECT_EQ(CeSetUserNotificationEx(first, &event, nullptr), first);
    EXPECT_EQ(ReadNotification(first).type, CNT_EVENT);

    // A handle that fits no buffer place is counted all the same.
    HANDLE one = nullptr;
    DWORD count = 0;
    EXPECT_FALSE(CeGetUserNotificationHandles(&one, 1, &count));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(count, 2u);

    EXPECT_TRUE(CeClearUserNotification(first));
    EXPECT_FALSE(CeClearUserNotification(first));
    EXPECT_FALSE(ReadNotification(first).found);
    EXPECT_EQ(Handles(), std::vector<HANDLE>{second});
    // A cleared handle is not given out again.
    EXPECT_NE(CeSetUserNotificationEx(nullptr, &time, nullptr), first);
}

TEST_F(NotifyTest, RefusesWhatItCannotKeep)
{
    std::wstring application = L"\\Windows\\app.exe", empty;
    CE_USER_NOTIFICATION user{};
    // Each row has one reason to be refused, so the expected error can be traced to it.
    const struct {
        const char* what;
        CE_NOTIFICATION_TRIGGER trigger;
        bool withUser;
        DWORD error;
    } cases[] = {
        {"a user notification", {sizeof(CE_NOTIFICATION_TRIGGER), CNT_TIME, 0, application.data(), nullptr, {}, {}},
         true, ERROR_NOT_SUPPORTED},
        {"a short size", {sizeof(CE_NOTIFICATION_TRIGGER) - 1, CNT_TIME, 0, application.data(), nullptr, {}, {}},
         false, ERROR_INVALID_PARAMETER},
        {"a periodic type", {sizeof(CE_NOTIFICATION_TRIGGER), 3, 0, application.data(), nullptr, {}, {}},
         false, ERROR_INVALID_PARAMETER},
        {"no application", {sizeof(CE_NOTIFICATION_TRIGGER), CNT_EVENT, 1, nullptr, nullptr, {}, {}},
         false, ERROR_INVALID_PARAMETER},
        {"an empty application", {sizeof(CE_NOTIFICATION_TRIGGER), CNT_EVENT, 1, empty.data(), nullptr, {}, {}},
         false, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        // The table is const, so the call gets a copy that it may write to.
        CE_NOTIFICATION_TRIGGER trigger = c.trigger;
        EXPECT_EQ(CeSetUserNotificationEx(nullptr, &trigger, c.withUser ? &user : nullptr), nullptr)
            << c.what;
        EXPECT_EQ(::GetLastError(), c.error) << c.what;
    }
    EXPECT_EQ(CeSetUserNotificationEx(nullptr, nullptr, nullptr), nullptr);
    // Row 1 is wrong only in its size. With that restored the trigger is valid, and only the
    // handle 77 is left to be refused.
    CE_NOTIFICATION_TRIGGER trigger = cases[1].trigger;
    trigger.dwSize = sizeof trigger;
    EXPECT_EQ(CeSetUserNotificationEx(reinterpret_cast<HANDLE>(77), &trigger, nullptr), nullptr)
        << "a handle that names nothing";
    // None of the refused calls may leave an entry behind.
    EXPECT_TRUE(Handles().empty());
}

// A key that a reader finds in the database without its type is one still
// being written: it is listed, but cannot be read yet.
TEST_F(NotifyTest, AKeyStillBeingWrittenCannotBeRead)
{
    CreateKey(HKEY_LOCAL_MACHINE, std::wstring(kHostNotificationsKey) + L"\\5");
    CreateKey(HKEY_LOCAL_MACHINE, std::wstring(kHostNotificationsKey) + L"\\not a handle");
    // The counter points at 5, whose key already exists, so the set below must step past it and
    // answer 6.
    SetDword(HKEY_LOCAL_MACHINE, kHostNotificationsKey, L"Next", 5);
    // The other key's name is no number, so it is left out of the list.
    EXPECT_EQ(Handles(), std::vector<HANDLE>{reinterpret_cast<HANDLE>(5)});
    EXPECT_FALSE(ReadNotification(reinterpret_cast<HANDLE>(5)).found);
    std::wstring application = L"\\Windows\\app.exe";
    CE_NOTIFICATION_TRIGGER event{sizeof event, CNT_EVENT, 3, application.data(), nullptr, {}, {}};
    const HANDLE set = CeSetUserNotificationEx(nullptr, &event, nullptr);
    EXPECT_EQ(set, reinterpret_cast<HANDLE>(6)) << "a key that is there belongs to another";
}

} // namespace
