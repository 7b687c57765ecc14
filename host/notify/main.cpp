// notify.exe [--log FILE] | --event EVENT | --list
// The device's notification engine, over the host's notification database
// (platform/Notify.h). Without arguments (or with --log) it runs until it is
// ended: it starts the application of each time notification when its time
// comes, with its arguments, and clears it; one that came due while it was
// not running, once, as soon as it starts, as the device does when it wakes.
// --log appends a line to FILE for each application that it starts, after a
// first line "running".
// --event raises a system event (on-ac-power, off-ac-power, time-change,
// tz-change): it starts the application of every notification of that event,
// and the running engine looks at its times again, since the clock may have
// changed. --list writes every pending notification to standard output, one
// a line, the times first: its time or event, its application and its
// arguments, separated by tabs.

#include "platform/Clock.h"
#include "platform/Handle.h"
#include "platform/Notify.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Set by --event for the running engine, which waits on it.
const wchar_t kWakeEventName[] = L"HostDevice.NotificationEngine.Wake";
// Held by the running engine: one at a time.
const wchar_t kEngineMutexName[] = L"HostDevice.NotificationEngine";

using Notification = NotificationInfo;

const struct {
    DWORD event;
    const wchar_t* name;
} kEventNames[] = {
    {NOTIFICATION_EVENT_TIME_CHANGE, L"time-change"},
    {NOTIFICATION_EVENT_ON_AC_POWER, L"on-ac-power"},
    {NOTIFICATION_EVENT_OFF_AC_POWER, L"off-ac-power"},
    {NOTIFICATION_EVENT_TZ_CHANGE, L"tz-change"},
};

std::optional<DWORD> EventNamed(const std::wstring& name)
{
    for (const auto& known : kEventNames)
        if (name == known.name)
            return known.event;
    return std::nullopt;
}

std::wstring EventName(DWORD event)
{
    for (const auto& known : kEventNames)
        if (known.event == event)
            return known.name;
    return L"event " + std::to_wstring(event);
}

std::vector<Notification> PendingNotifications()
{
    std::vector<Notification> pending;
    ReadAllNotifications(pending);
    return pending;
}

std::wstring TwoDigits(int number)
{
    return {static_cast<wchar_t>(L'0' + number / 10 % 10), static_cast<wchar_t>(L'0' + number % 10)};
}

std::wstring TimeText(const SYSTEMTIME& time)
{
    return std::to_wstring(time.wYear) + L"-" + TwoDigits(time.wMonth) + L"-" + TwoDigits(time.wDay) +
           L" " + TwoDigits(time.wHour) + L":" + TwoDigits(time.wMinute) + L":" +
           TwoDigits(time.wSecond);
}

std::wstring LineOf(const Notification& notification)
{
    const std::wstring when =
        notification.type == CNT_TIME ? TimeText(notification.start) : EventName(notification.event);
    return when + L"\t" + notification.application + L"\t" + notification.arguments;
}

void WriteUtf8(HANDLE file, const std::wstring& text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(),
                          size, nullptr, nullptr);
    DWORD written = 0;
    ::WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

void Log(const std::wstring& logPath, const std::wstring& line)
{
    if (logPath.empty())
        return;
    const CHandle log(::CreateFileW(logPath.c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    WriteUtf8(log.Get(), line + L"\n");
}

// Starts the application by its path, never by a search of the command
// line: a path with blanks in it is never taken for another program.
void Start(const Notification& notification, const std::wstring& logPath)
{
    std::wstring commandLine = L"\"" + notification.application + L"\" " + notification.arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    const bool ran = ::CreateProcessW(notification.application.c_str(), commandLine.data(), nullptr,
                                      nullptr, FALSE, 0, nullptr, nullptr, &startup, &started);
    if (ran) {
        ::CloseHandle(started.hThread);
        ::CloseHandle(started.hProcess);
    }
    Log(logPath, (ran ? L"started\t" : L"failed\t") + LineOf(notification));
}

// The times first, earliest first, then the events, each in the order of
// its number.
int List()
{
    std::vector<Notification> pending = PendingNotifications();
    std::ranges::stable_sort(pending, {}, [](const Notification& n) {
        return std::pair(n.type == CNT_TIME ? 0ull : 1ull,
                         n.type == CNT_TIME ? TicksOf(n.start) : n.event);
    });
    std::wstring text;
    for (const Notification& notification : pending)
        text += LineOf(notification) + L"\n";
    WriteUtf8(::GetStdHandle(STD_OUTPUT_HANDLE), text);
    return 0;
}

int RaiseEvent(DWORD event)
{
    for (const Notification& notification : PendingNotifications())
        if (notification.type == CNT_EVENT && notification.event == event)
            Start(notification, {});
    if (const CHandle wake(::OpenEventW(EVENT_MODIFY_STATE, FALSE, kWakeEventName)); wake)
        ::SetEvent(wake.Get());
    return 0;
}

// Starts what is due, earliest first, each cleared before it starts; answers
// how long until the next time, in milliseconds (INFINITE for none).
DWORD RunDue(const std::wstring& logPath)
{
    std::vector<Notification> times;
    for (Notification& notification : PendingNotifications())
        if (notification.type == CNT_TIME)
            times.push_back(std::move(notification));
    std::ranges::sort(times, {}, [](const Notification& n) { return TicksOf(n.start); });
    const unsigned long long now = TicksOf(DeviceLocalTime());
    DWORD wait = INFINITE;
    for (const Notification& notification : times) {
        const unsigned long long due = TicksOf(notification.start);
        if (due <= now) {
            if (CeClearUserNotification(notification.handle))
                Start(notification, logPath);
            continue;
        }
        // A second at most: the host's clock may be set without an event.
        wait = static_cast<DWORD>(std::min<unsigned long long>((due - now) / 10'000 + 1, 1000));
        break;
    }
    return wait;
}

int RunEngine(const std::wstring& logPath)
{
    const CHandle engine(::CreateMutexW(nullptr, TRUE, kEngineMutexName));
    if (!engine || ::GetLastError() == ERROR_ALREADY_EXISTS)
        return 1;
    const CHandle wake(::CreateEventW(nullptr, FALSE, FALSE, kWakeEventName));
    const CHandle changed(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    HKEY database = nullptr;
    if (!wake || !changed ||
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kHostNotificationsKey, 0, nullptr, 0, KEY_NOTIFY,
                          nullptr, &database, nullptr) != ERROR_SUCCESS)
        return 1;
    const CKeyHandle databaseKey(database);
    Log(logPath, L"running");
    for (;;) {
        // Watched before it is read, so that no change falls between.
        ::RegNotifyChangeKeyValue(database, TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                                  changed.Get(), TRUE);
        const HANDLE waits[] = {wake.Get(), changed.Get()};
        ::WaitForMultipleObjects(2, waits, FALSE, RunDue(logPath));
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments)
        return 2;
    const std::wstring first = count > 1 ? arguments[1] : L"";
    const std::wstring second = count > 2 ? arguments[2] : L"";
    ::LocalFree(arguments);

    if (count == 1)
        return RunEngine({});
    if (count == 3 && first == L"--log")
        return RunEngine(second);
    if (count == 2 && first == L"--list")
        return List();
    if (count == 3 && first == L"--event")
        if (const std::optional<DWORD> event = EventNamed(second))
            return RaiseEvent(*event);
    return 2;
}
