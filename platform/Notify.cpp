/*
 * Keeps notifications as registry keys named by number and answers the device's notification calls
 * from them. A handle is that number itself, so no table in memory ties the two together, and a
 * handle means the same in another process on the same registry. Setting claims or reopens a key
 * and writes the trigger into it; getting reads the key back and lays header, trigger and strings
 * out in the caller's one buffer. ReadAllNotifications uses only the public calls: first the
 * handles, then each notification in turn.
 */
#include "platform/Notify.h"

#include "platform/Decimal.h"
#include "platform/Registry.h"
#include "platform/Text.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

const wchar_t kHostNotificationsKey[] = L"Software\\Host Device\\Notifications";

namespace {

// Each notification's key holds these; "Type" is written last and removed
// first, so that a key without it is one still being written, or going.
const wchar_t kTypeValue[] = L"Type";
const wchar_t kEventValue[] = L"Event";
const wchar_t kApplicationValue[] = L"Application";
const wchar_t kArgumentsValue[] = L"Arguments";
const wchar_t kStartValue[] = L"Start";
const wchar_t kEndValue[] = L"End";
// On the database's key: the handle that the next notification tries first.
const wchar_t kNextHandleValue[] = L"Next";

// The handle's number; 0 for none. Handles are small numbers from 1.
DWORD NumberOf(HANDLE handle)
{
    // A 64-bit handle above MAXDWORD gives 0, rather than being cut down to the number of some
    // other notification.
    const auto number = reinterpret_cast<UINT_PTR>(handle);
    return number > 0 && number <= MAXDWORD ? static_cast<DWORD>(number) : 0;
}

HANDLE HandleOf(DWORD number)
{
    return reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(number));
}

std::wstring NotificationPath(DWORD number)
{
    return Joined({kHostNotificationsKey, L"\\", DecimalText(number)});
}

// The number a subkey's name stands for: decimal digits without a leading
// zero; 0 for any other name.
DWORD ParseNumber(const std::wstring& name)
{
    // Nine digits keep the sum below within a DWORD: the largest, 999999999, is less than
    // 4294967295. Refusing a leading zero gives each number one spelling, so "07" is not taken for
    // 7.
    if (name.empty() || name.size() > 9 || name[0] == L'0')
        return 0;
    DWORD number = 0;
    for (const wchar_t c : name) {
        if (c < L'0' || c > L'9')
            return 0;
        number = number * 10 + static_cast<DWORD>(c - L'0');
    }
    return number;
}

// Makes a key of a number that no notification has, from the database's
// next number on: a key that exists already belongs to another.
DWORD ClaimNumber(CKeyHandle& claimed)
{
    CRegKey database;
    if (database.Create(HKEY_LOCAL_MACHINE, kHostNotificationsKey) != ERROR_SUCCESS)
        return 0;
    DWORD next = 0, bytes = sizeof next;
    // A missing or unreadable value starts the search at 1, and so does a stored 0, since 0 means
    // no handle.
    if (database.QueryValue(kNextHandleValue, &next, bytes) != ERROR_SUCCESS || next == 0)
        next = 1;
    // Counting past MAXDWORD wraps to 0, which ends the search without a claim.
    for (DWORD number = next; number != 0; ++number) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, NotificationPath(number).c_str(), 0, nullptr, 0,
                              KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key,
                              &disposition) != ERROR_SUCCESS)
            return 0;
        claimed.Reset(key);
        // The registry tells just one caller that it created the key, so two processes that try
        // the same number cannot both claim it. With Next at 5 and keys 5 and 6 present, 7 is
        // claimed and Next becomes 8.
        if (disposition == REG_CREATED_NEW_KEY) {
            // The stored number is only where the next search begins, so its result is not tested:
            // if it stays behind, the search passes over more existing keys.
            database.SetDword(kNextHandleValue, number + 1);
            return number;
        }
    }
    return 0;
}

// The chain stops at the first failure, so the type is stored only once the other values are in
// place. The application must not be null; the caller has checked it.
bool WriteTrigger(const CRegKey& key, const CE_NOTIFICATION_TRIGGER& trigger)
{
    const std::wstring arguments = trigger.lpszArguments ? trigger.lpszArguments : L"";
    return key.SetDword(kEventValue, trigger.dwType == CNT_EVENT ? trigger.dwEvent : 0) ==
               ERROR_SUCCESS &&
           key.SetString(kApplicationValue, trigger.lpszApplication) == ERROR_SUCCESS &&
           key.SetString(kArgumentsValue, arguments) == ERROR_SUCCESS &&
           key.SetValue(kStartValue, REG_BINARY, &trigger.stStartTime, sizeof(SYSTEMTIME)) ==
               ERROR_SUCCESS &&
           key.SetValue(kEndValue, REG_BINARY, &trigger.stEndTime, sizeof(SYSTEMTIME)) ==
               ERROR_SUCCESS &&
           key.SetDword(kTypeValue, trigger.dwType) == ERROR_SUCCESS;
}

// What a notification's key holds, when it is whole.
struct StoredTrigger {
    DWORD type = 0;
    DWORD event = 0;
    std::wstring application;
    std::wstring arguments;
    SYSTEMTIME start{};
    SYSTEMTIME end{};
};

// False when the key cannot be opened or has no readable Type. The other results are not tested: a
// missing value leaves its default, zero or an empty text.
bool ReadTrigger(DWORD number, StoredTrigger& stored)
{
    CRegKey key;
    if (number == 0 ||
        key.Open(HKEY_LOCAL_MACHINE, NotificationPath(number), KeyAccess::Read) != ERROR_SUCCESS)
        return false;
    const std::optional<DWORD> type = ReadDwordValue(key, kTypeValue);
    if (!type)
        return false;
    stored.type = *type;
    DWORD bytes = sizeof stored.event;
    key.QueryValue(kEventValue, &stored.event, bytes);
    // The size is set anew before each query, because the call overwrites it with the size it
    // found.
    bytes = sizeof stored.start;
    key.QueryValue(kStartValue, &stored.start, bytes);
    bytes = sizeof stored.end;
    key.QueryValue(kEndValue, &stored.end, bytes);
    ReadStringValue(key, kApplicationValue, stored.application);
    ReadStringValue(key, kArgumentsValue, stored.arguments);
    return true;
}

} // namespace

HANDLE CeSetUserNotificationEx(HANDLE hNotification, CE_NOTIFICATION_TRIGGER* pcnt,
                               CE_USER_NOTIFICATION* pceun)
{
    if (pceun) {
        ::SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (!pcnt || pcnt->dwSize != sizeof *pcnt || (pcnt->dwType != CNT_TIME && pcnt->dwType != CNT_EVENT) ||
        !pcnt->lpszApplication || !*pcnt->lpszApplication) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    CKeyHandle claimed;
    DWORD number = NumberOf(hNotification);
    CRegKey key;
    // A handle given but not convertible to a number is an error here, not a request for a new
    // notification. Deleting Type also fails when it is already gone, so a key that another caller
    // is still writing is refused.
    if (hNotification) {
        // In place of the one it was: gone from the readers' view until whole again.
        if (number == 0 || key.Open(HKEY_LOCAL_MACHINE, NotificationPath(number),
                                    KeyAccess::Write) != ERROR_SUCCESS ||
            key.DeleteValue(kTypeValue) != ERROR_SUCCESS) {
            ::SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    } else {
        number = ClaimNumber(claimed);
        if (number == 0 ||
            key.Open(HKEY_LOCAL_MACHINE, NotificationPath(number), KeyAccess::Write) != ERROR_SUCCESS) {
            ::SetLastError(ERROR_CANNOT_MAKE);
            return nullptr;
        }
    }
    if (!WriteTrigger(key, *pcnt)) {
        key.Close();
        // The key goes even if it held an earlier notification: its Type is already deleted and
        // other values may be overwritten, so the old trigger cannot be restored.
        DeleteKey(HKEY_LOCAL_MACHINE, NotificationPath(number));
        ::SetLastError(ERROR_CANNOT_MAKE);
        return nullptr;
    }
    return HandleOf(number);
}

BOOL CeClearUserNotification(HANDLE hNotification)
{
    const DWORD number = NumberOf(hNotification);
    if (number == 0 || DeleteKey(HKEY_LOCAL_MACHINE, NotificationPath(number)) != ERROR_SUCCESS) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL CeGetUserNotificationHandles(HANDLE* rghNotifications, DWORD cHandles,
                                  LPDWORD pcHandlesNeeded)
{
    std::vector<DWORD> numbers;
    CRegKey database;
    // A database that cannot be opened counts as empty: the call succeeds with no handles.
    if (database.Open(HKEY_LOCAL_MACHINE, kHostNotificationsKey, KeyAccess::Read) == ERROR_SUCCESS) {
        std::wstring name;
        for (DWORD index = 0; database.EnumSubkey(index, name) == ERROR_SUCCESS; ++index)
            if (const DWORD number = ParseNumber(name))
                numbers.push_back(number);
    }
    if (pcHandlesNeeded)
        *pcHandlesNeeded = static_cast<DWORD>(numbers.size());
    // As many handles as fit are written even when the call then fails: with 5 stored and room for
    // 3, three are filled in, the number needed is 5 and the answer is FALSE.
    for (DWORD i = 0; i < cHandles && i < numbers.size(); ++i)
        rghNotifications[i] = HandleOf(numbers[i]);
    if (numbers.size() > cHandles) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return TRUE;
}

BOOL CeGetUserNotification(HANDLE hNotification, DWORD cBufferSize, LPDWORD pcBytesNeeded,
                           LPBYTE pBuffer)
{
    StoredTrigger stored;
    if (!ReadTrigger(NumberOf(hNotification), stored)) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const size_t applicationBytes = (stored.application.size() + 1) * sizeof(WCHAR);
    const size_t argumentsBytes = (stored.arguments.size() + 1) * sizeof(WCHAR);
    // On 64-bit Windows the header takes 32 bytes and the trigger 64, so "a.exe" without arguments
    // needs 32 + 64 + 12 + 2 = 110.
    const size_t needed = sizeof(CE_NOTIFICATION_INFO_HEADER) + sizeof(CE_NOTIFICATION_TRIGGER) +
                          applicationBytes + argumentsBytes;
    if (pcBytesNeeded)
        *pcBytesNeeded = static_cast<DWORD>(needed);
    if (!pBuffer || cBufferSize < needed) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // The parts lie in the order header, trigger, application, arguments. The pointers lead into
    // this same buffer, so they hold only while it stays where it is.
    auto* header = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER*>(pBuffer);
    auto* trigger = reinterpret_cast<CE_NOTIFICATION_TRIGGER*>(header + 1);
    auto* application = reinterpret_cast<WCHAR*>(trigger + 1);
    auto* arguments = application + stored.application.size() + 1;
    std::memcpy(application, stored.application.c_str(), applicationBytes);
    std::memcpy(arguments, stored.arguments.c_str(), argumentsBytes);
    *trigger = {sizeof *trigger, stored.type, stored.event, application, arguments,
                stored.start, stored.end};
    *header = {hNotification, 0, trigger, nullptr};
    return TRUE;
}

bool ReadAllNotifications(std::vector<NotificationInfo>& all)
{
    all.clear();
    DWORD count = 0;
    std::vector<HANDLE> handles;
    // The first call has no room and learns the count. The loop repeats because notifications may
    // be added between two calls.
    while (!CeGetUserNotificationHandles(handles.data(), static_cast<DWORD>(handles.size()), &count)) {
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return false;
        handles.resize(count);
    }
    // Some may also have gone since the list was sized, so the unused places at its end are
    // dropped.
    handles.resize(count);
    std::vector<BYTE> buffer(512);
    for (const HANDLE handle : handles) {
        DWORD needed = 0;
        if (!CeGetUserNotification(handle, static_cast<DWORD>(buffer.size()), &needed, buffer.data())) {
            if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
                continue;
            buffer.resize(needed);
            // A second failure, whether the notification went or grew meanwhile, passes over this
            // one alone.
            if (!CeGetUserNotification(handle, static_cast<DWORD>(buffer.size()), &needed,
                                       buffer.data()))
                continue;
        }
        const auto* header = reinterpret_cast<const CE_NOTIFICATION_INFO_HEADER*>(buffer.data());
        const CE_NOTIFICATION_TRIGGER& trigger = *header->pcent;
        // The strings are copied out, since the next round reuses the buffer they lie in.
        all.push_back({handle, trigger.dwType, trigger.dwEvent, trigger.stStartTime,
                       trigger.lpszApplication ? trigger.lpszApplication : L"",
                       trigger.lpszArguments ? trigger.lpszArguments : L""});
    }
    return true;
}
