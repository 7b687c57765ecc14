#pragma once
// The whole program in processes of its own: starting and watching them, the
// Today-screen stand-in beside them, and the real registry keys that they
// change, put back afterwards.

#include "platform/Handle.h"
#include "platform/Thread.h"
#include "tests/support/Device.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// How long a program may take, its start and end included, before it counts
// as hung.
inline constexpr DWORD kProgramTimeoutMs = 20000;

// The command line of program, quoted, with its arguments (none when empty).
std::wstring CommandLine(const std::wstring& program, const std::wstring& arguments);
// The same for the pivora.exe of the build.
std::wstring PivoraCommandLine(const std::wstring& arguments);

// Runs "pivora.exe arguments" to its end, as a shortcut starts it, and
// expects it to end with exit code 0.
void RunPivora(const std::wstring& arguments);

// The Down presses that take a pop-up menu opened with no item chosen to the
// item `command` of "Menu" in pivora.exe's menu bar: its place among the
// items that are not separators.
int DownsToMenuItem(UINT command);

// A process's visible top-level window with this title, once its controls
// exist; null after kProgramTimeoutMs.
HWND WaitForProcessWindow(DWORD processId, const std::wstring& title);

// What a run of pivora.exe showed, each message box's text in turn, and how
// it ended (STILL_ACTIVE: it had not, and was ended).
struct ProgramOutcome {
    std::vector<std::wstring> told;
    DWORD exitCode = 0;
};
// Runs pivora.exe with these arguments to its end (kProgramTimeoutMs at most),
// answering each message box as a user does and closing Settings once it shows.
ProgramOutcome RunToEnd(const std::wstring& arguments);

// Moves a key of the real registry aside for the lifetime of the object and
// puts it back afterwards, exactly as it was (or absent, as it was).
class SavedKey {
public:
    SavedKey(HKEY root, std::wstring path);
    ~SavedKey();
    SavedKey(const SavedKey&) = delete;
    SavedKey& operator=(const SavedKey&) = delete;

private:
    HKEY m_root;
    std::wstring m_path;
    std::wstring m_backup;
    bool m_existed = false;
};

// The device's Today items and Pivora's store in the real registry, both
// moved aside for the lifetime of the object and put back afterwards.
struct SavedDevice {
    SavedKey items{HKEY_LOCAL_MACHINE, kDeviceItemsKey};
    SavedKey store{HKEY_CURRENT_USER, kDeviceStoreKey};
};

// A process of its own; one that is still running when the test ends is
// ended with it, so that a failing test leaves nothing behind.
class Process {
public:
    // Starts suspended: Resume lets it run once the test watches it.
    explicit Process(const std::wstring& commandLine);
    ~Process();
    Process(Process&& other) noexcept : m_info(std::exchange(other.m_info, {})) {}
    Process& operator=(Process&&) = delete;

    // False when the system refused to let it run.
    bool Resume() const { return ::ResumeThread(m_info.hThread) != static_cast<DWORD>(-1); }
    // Stops its first thread until the next Resume.
    void Suspend() const { ::SuspendThread(m_info.hThread); }
    DWORD Id() const { return m_info.dwProcessId; }
    // The moment the system made it, on its clock (FILETIME's 100 ns units).
    ULONGLONG StartedAt() const;
    bool Ended(DWORD timeoutMs) const;
    // Kills it where it is, as a power cut or a task manager would, and
    // waits until it has gone.
    void Kill() const;
    DWORD ExitCode() const;

private:
    PROCESS_INFORMATION m_info{};
};

// Settings ("-p0") of the build's pivora.exe, or of the one at program, in a
// process of its own: started, and waited for until its window shows.
class SettingsProgram : public Process {
public:
    explicit SettingsProgram(const std::wstring& program = {});

    // Its window once its controls exist; null when it did not show within
    // kProgramTimeoutMs.
    HWND Dialog() const { return m_dialog; }

private:
    HWND m_dialog = nullptr;
};

// Waits until the process has ended, answering every message box that it
// shows meanwhile; the texts of those boxes, or nothing when it had not ended
// by the deadline (of GetTickCount64).
std::optional<std::vector<std::wstring>> AwaitEnd(const Process& process, ULONGLONG deadline);

// The lock of the profiles held by the test, as a Pivora at work holds it (a
// long switch, say) or as another program that bumps its progress would,
// until Release: whoever waits for it meanwhile waits as long as a holder
// at work may take.
class BusyStore {
public:
    BusyStore();
    ~BusyStore() { Release(); }
    BusyStore(const BusyStore&) = delete;
    BusyStore& operator=(const BusyStore&) = delete;

    bool IsHeld() const { return m_held; }
    void Release();

private:
    CHandle m_taken;
    CHandle m_released;
    bool m_held = false;
    std::optional<CJoinedThread> m_holder;
};

// Threads that keep the processor busy for the object's lifetime, as the
// device's other work would: a program run meanwhile on the same processor
// (a ONE_PROCESSOR test's) takes some times as long, as it would on a device
// slower than the host.
class BusyProcessor {
public:
    explicit BusyProcessor(int threads);
    ~BusyProcessor();
    BusyProcessor(const BusyProcessor&) = delete;
    BusyProcessor& operator=(const BusyProcessor&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<CJoinedThread> m_threads;
};

// Whether another thread or process holds the lock of the profiles now. The
// look takes the lock for an instant when nobody holds it.
bool ProfilesLockedElsewhere();

// The layer's picture of the wait cursor, which stands for the device's own
// wait cursor and shows during every switch, is not one of a program's
// windows: the searches and watches below pass over it.

// A visible top-level window of any process but these, or null.
HWND FindOtherProcessesWindow(const std::vector<DWORD>& processIds);

// Removes a file when the test ends, however it ends.
class RemovedAtEnd {
public:
    explicit RemovedAtEnd(std::wstring path) : m_path(std::move(path)) {}
    ~RemovedAtEnd() { ::DeleteFileW(m_path.c_str()); }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

private:
    std::wstring m_path;
};

// Looks, as often as it can, for a visible top-level window of a process (or
// one that find answers), from before the process runs until the watch ends.
class VisibleWindowWatch {
public:
    explicit VisibleWindowWatch(DWORD processId);
    explicit VisibleWindowWatch(std::function<HWND()> find);
    ~VisibleWindowWatch() { Stop(); }
    VisibleWindowWatch(const VisibleWindowWatch&) = delete;
    VisibleWindowWatch& operator=(const VisibleWindowWatch&) = delete;

    // Answers whether a visible window was ever seen, with the title of the last one.
    bool Stop();
    const std::wstring& Title() const { return m_title; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_seen{false};
    std::wstring m_title;
    std::optional<CJoinedThread> m_thread;
};

// The Today-screen stand-in (today.exe) with its log: one line per reading of
// the Items key, "load" at the start and "refresh" for each reload broadcast,
// then the items it shows, tab-separated.
class TodayScreen {
public:
    TodayScreen();
    ~TodayScreen();
    TodayScreen(const TodayScreen&) = delete;
    TodayScreen& operator=(const TodayScreen&) = delete;

    HWND Window() const;
    std::vector<std::wstring> Lines() const;
    std::vector<std::wstring> Refreshes() const;

private:
    std::wstring m_logPath;
    Process m_process;
};

// Changes the display's mode to width x height from a process of its own
// (display_mode.exe), as another program of the session does; true once the
// mode is changed.
bool ChangeDisplayMode(DWORD width, DWORD height);

// The class of slow_windows.exe's windows.
inline constexpr wchar_t kSlowWindowClass[] = L"PivoraTestSlowWindow";

// Windows of another program (slow_windows.exe) that each take delayMs to
// handle the Today screen's reload broadcast, each on a thread of its own,
// which takes no message at all for busyMs once its window exists.
class SlowWindows {
public:
    SlowWindows(int count, DWORD delayMs, DWORD busyMs = 0);
    ~SlowWindows();
    SlowWindows(const SlowWindows&) = delete;
    SlowWindows& operator=(const SlowWindows&) = delete;

    // "heard N" for each window N (from 1) that has handled a broadcast, in
    // the order they did.
    std::vector<std::wstring> Heard() const;

private:
    int WindowCount() const;

    std::wstring m_logPath;
    Process m_process;
};
