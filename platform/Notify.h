#pragma once
// The part of the device's notification API that the program calls, with the
// device's names and contracts: a notification starts an application with
// its arguments at a time (CNT_TIME, which wakes the device) or on a system
// event (CNT_EVENT). A time notification runs once and is gone; an event
// notification runs at each of its events until it is cleared.
//
// On the host the notifications live in a database of the host's own, below
// HKEY_LOCAL_MACHINE\<kHostNotificationsKey>, one subkey per notification
// named by its handle, and host/notify (notify.exe) stands in for the
// device's notification engine that runs them. Only run-application
// notifications are kept: no dialog, sound or light (CE_USER_NOTIFICATION).

#include <windows.h>

#include <string>
#include <vector>

// The trigger's types.
constexpr DWORD CNT_EVENT = 1;
constexpr DWORD CNT_TIME = 2;

// The system events of CNT_EVENT.
constexpr DWORD NOTIFICATION_EVENT_NONE = 0;
constexpr DWORD NOTIFICATION_EVENT_TIME_CHANGE = 1;
constexpr DWORD NOTIFICATION_EVENT_SYNC_END = 2;
constexpr DWORD NOTIFICATION_EVENT_ON_AC_POWER = 3;
constexpr DWORD NOTIFICATION_EVENT_OFF_AC_POWER = 4;
constexpr DWORD NOTIFICATION_EVENT_NET_CONNECT = 5;
constexpr DWORD NOTIFICATION_EVENT_NET_DISCONNECT = 6;
constexpr DWORD NOTIFICATION_EVENT_DEVICE_CHANGE = 7;
constexpr DWORD NOTIFICATION_EVENT_IR_DISCOVERED = 8;
constexpr DWORD NOTIFICATION_EVENT_RS232_DETECTED = 9;
constexpr DWORD NOTIFICATION_EVENT_RESTORE_END = 10;
constexpr DWORD NOTIFICATION_EVENT_WAKEUP = 11;
constexpr DWORD NOTIFICATION_EVENT_TZ_CHANGE = 12;

// What starts what: dwSize is sizeof the struct; stStartTime is local time
// (CNT_TIME); the application is a full path, the arguments its command line
// after it.
struct CE_NOTIFICATION_TRIGGER {
    DWORD dwSize;
    DWORD dwType;
    DWORD dwEvent;
    WCHAR* lpszApplication;
    WCHAR* lpszArguments;
    SYSTEMTIME stStartTime;
    SYSTEMTIME stEndTime;
};

// What the user is shown; the host keeps no such notification.
struct CE_USER_NOTIFICATION {
    DWORD ActionFlags;
    WCHAR* pwszDialogTitle;
    WCHAR* pwszDialogText;
    WCHAR* pwszSound;
    DWORD nMaxSound;
    DWORD dwReserved;
};

// What CeGetUserNotification writes at the start of its buffer; the trigger
// and its strings follow it in the same buffer.
struct CE_NOTIFICATION_INFO_HEADER {
    HANDLE hNotification;
    DWORD dwStatus;
    CE_NOTIFICATION_TRIGGER* pcent;
    CE_USER_NOTIFICATION* pceun;
};

// Sets a notification: a new one when hNotification is null, otherwise in
// place of that one. Answers its handle, or null (GetLastError) when the
// trigger is not a whole CE_NOTIFICATION_TRIGGER of CNT_TIME or CNT_EVENT
// with an application, when pceun is given (ERROR_NOT_SUPPORTED on the host)
// or when it cannot be stored.
HANDLE CeSetUserNotificationEx(HANDLE hNotification, CE_NOTIFICATION_TRIGGER* pcnt,
                               CE_USER_NOTIFICATION* pceun);
// Removes a notification; FALSE when there is no such notification.
BOOL CeClearUserNotification(HANDLE hNotification);
// The handles of every notification, of every application, in the first
// cHandles places; *pcHandlesNeeded takes their number. FALSE
// (ERROR_INSUFFICIENT_BUFFER) when they do not all fit.
BOOL CeGetUserNotificationHandles(HANDLE* rghNotifications, DWORD cHandles,
                                  LPDWORD pcHandlesNeeded);
// One notification, as a CE_NOTIFICATION_INFO_HEADER followed by what it
// points to; *pcBytesNeeded takes the size. FALSE when the buffer is too small
// (ERROR_INSUFFICIENT_BUFFER) or there is no such notification.
BOOL CeGetUserNotification(HANDLE hNotification, DWORD cBufferSize, LPDWORD pcBytesNeeded,
                           LPBYTE pBuffer);

// One notification as CeGetUserNotification gives it, copied out.
struct NotificationInfo {
    HANDLE handle = nullptr;
    DWORD type = 0;
    DWORD event = 0;
    SYSTEMTIME start{};
    std::wstring application;
    std::wstring arguments;
};
// Every notification, of every application, through the calls above; one
// that goes while they are read is passed over. False when the handles
// cannot be listed.
bool ReadAllNotifications(std::vector<NotificationInfo>& all);

// The host's database of notifications, below HKEY_LOCAL_MACHINE.
extern const wchar_t kHostNotificationsKey[];
