#pragma once
// The device's notification engine, host/notify's notify.exe (or its copy
// with the test's clock, TestClock.h), run beside the whole program: the
// engine in a process of its own, its events and its list of what is pending.

#include "tests/support/ProgramRun.h"

#include <string>
#include <vector>

// The notify.exe of the build, and its copy with the test's clock; and the
// pivora.exe with the test's clock.
std::wstring NotifyProgram();
std::wstring ClockedNotifyProgram();
std::wstring ClockedPivoraProgram();

// The notification database of the prefix's registry, moved aside for the
// lifetime of the object and put back afterwards, with the test's clock.
struct SavedNotifications {
    SavedKey database;
    SavedKey clock;
    SavedNotifications();
};

// The engine (program, notify.exe or its copy) running until the object
// ends, with its log: a line for each application it started ("started",
// then the notification as --list shows it, tab-separated). It is there once
// its log is.
class NotificationEngine {
public:
    explicit NotificationEngine(const std::wstring& program);
    ~NotificationEngine();
    NotificationEngine(const NotificationEngine&) = delete;
    NotificationEngine& operator=(const NotificationEngine&) = delete;

    std::vector<std::wstring> Started() const;

private:
    std::wstring m_logPath;
    Process m_process;
};

// What `program --list` prints, a line each; and `program --event event`,
// which ends once it has started what the event starts. False when it did
// not end or failed.
std::vector<std::wstring> PendingNotificationLines(const std::wstring& program);
bool RaiseNotificationEvent(const std::wstring& program, const std::wstring& event);

// The output of a program run to its end, a line each (without the line ends).
std::vector<std::wstring> ProgramOutputLines(const std::wstring& commandLine);
