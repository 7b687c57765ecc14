/*
 * Starts programs of the build in processes of their own, watches their windows and logs, and sets
 * up what surrounds them: saved registry keys, a held profile lock, a busy processor. Process is
 * the base of it: it creates a program suspended, so that a watch can be in place before Resume,
 * and ends it when destroyed. The classes with a log pass its path on the command line and wait in
 * their constructors until the program shows that it is up, throwing if it does not. Threads
 * started here run until a flag or an event stops them, which their owner sets before it lets go
 * of them.
 */
#include "tests/support/ProgramRun.h"

#include "engine/ProfileLock.h"
#include "platform/NamedLock.h"
#include "platform/WaitIndicator.h"
#include "res/resource.h"
#include "tests/support/FileContent.h"
#include "tests/support/HostPaths.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/Ui.h"

#include <tlhelp32.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace {

// The wait cursor's window, or a window already gone when its class is asked
// for: one that a search saw visible and that went at once after, as the wait
// cursor's does when a short wait ends, is not a window the user saw.
bool IsWaitCursorOrGone(HWND window)
{
    wchar_t name[64] = L"";
    if (::GetClassNameW(window, name, 64) == 0)
        return true;
    return lstrcmpW(name, kWaitIndicatorClass) == 0;
}

} // namespace

// Only the program is quoted; arguments go in as they are, so a caller quotes a path among them
// itself. "a b.exe" with -p0 becomes "a b.exe" -p0, and without arguments there is no space at the
// end.
std::wstring CommandLine(const std::wstring& program, const std::wstring& arguments)
{
    const std::wstring quoted = L"\"" + program + L"\"";
    return arguments.empty() ? quoted : quoted + L" " + arguments;
}

std::wstring PivoraCommandLine(const std::wstring& arguments)
{
    return CommandLine(HostPath(PIVORA_EXE), arguments);
}

void RunPivora(const std::wstring& arguments)
{
    Process pivora(PivoraCommandLine(arguments));
    pivora.Resume();
    // A failed ASSERT_TRUE returns from this function alone: the caller goes on, and the
    // destructor of pivora ends the hung program.
    ASSERT_TRUE(pivora.Ended(kProgramTimeoutMs)) << "pivora.exe " << testing::PrintToString(arguments);
    EXPECT_EQ(pivora.ExitCode(), 0u);
}

int DownsToMenuItem(UINT command)
{
    // Loaded as data: the menu can be read from the program's resources without running any of its
    // code.
    const HMODULE program =
        ::LoadLibraryExW(HostPath(PIVORA_EXE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    const HMENU bar = ::LoadMenuW(program, MAKEINTRESOURCEW(IDR_SETTINGS_MENU));
    const HMENU menu = ::GetSubMenu(bar, 0);
    int downs = 0;
    for (int at = 0; at < ::GetMenuItemCount(menu); ++at) {
        const UINT id = ::GetMenuItemID(menu, at);
        if (::GetMenuState(menu, at, MF_BYPOSITION) & MF_SEPARATOR)
            continue;
        // The first Down chooses the first item, so counting starts at 1 there: with A, a
        // separator and B, the answer for B is 2. A command that is not in the menu gives the
        // number of all the items counted.
        ++downs;
        if (id == command)
            break;
    }
    ::DestroyMenu(bar);
    ::FreeLibrary(program);
    return downs;
}

HWND WaitForProcessWindow(DWORD processId, const std::wstring& title)
{
    return WaitForWindow([&] { return FindProcessWindow(processId, TitleIs(title)); },
                         kProgramTimeoutMs);
}

// Copies the key to a backup under a unique name and deletes the original only once the copy has
// succeeded, so a throw leaves the original untouched. A key that cannot be opened counts as
// absent, and the destructor then only deletes what the test made.
SavedKey::SavedKey(HKEY root, std::wstring path) : m_root(root), m_path(std::move(path))
{
    m_backup = L"Software\\Pivora Tests\\" + UniqueName(L"saved");
    HKEY original = nullptr;
    if (::RegOpenKeyExW(m_root, m_path.c_str(), 0, KEY_READ, &original) != ERROR_SUCCESS)
        return;
    HKEY backup = nullptr;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, m_backup.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &backup, nullptr);
    m_existed = ::RegCopyTreeW(original, nullptr, backup) == ERROR_SUCCESS;
    ::RegCloseKey(backup);
    ::RegCloseKey(original);
    if (!m_existed)
        throw std::runtime_error("cannot save a registry key before the test");
    ::RegDeleteTreeW(m_root, m_path.c_str());
}

SavedKey::~SavedKey()
{
    ::RegDeleteTreeW(m_root, m_path.c_str());
    // The key was deleted just before because RegCopyTreeW adds to what is there: values that the
    // test wrote under other names would otherwise stay beside the restored ones.
    if (m_existed) {
        HKEY backup = nullptr, original = nullptr;
        ::RegOpenKeyExW(HKEY_CURRENT_USER, m_backup.c_str(), 0, KEY_READ, &backup);
        ::RegCreateKeyExW(m_root, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &original, nullptr);
        ::RegCopyTreeW(backup, nullptr, original);
        ::RegCloseKey(original);
        ::RegCloseKey(backup);
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, m_backup.c_str());
}

Process::Process(const std::wstring& commandLine)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring line = commandLine;
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                          nullptr, nullptr, &startup, &m_info)) {
        // Taken before the message is built, as the calls made for that could change the last
        // error.
        const DWORD error = ::GetLastError();
        throw std::runtime_error("cannot start a program, error " + std::to_string(error) + ": " +
                                 WideToUtf8(commandLine));
    }
}

Process::~Process()
{
    // A Process that was moved from has no handles, and the process now belongs to the other
    // object.
    if (!m_info.hProcess)
        return;
    if (!Ended(0)) {
        ::TerminateProcess(m_info.hProcess, 99);
        // TerminateProcess only asks for the end; the wait lets the process go, with the files it
        // holds open, before the test continues.
        Ended(kProgramTimeoutMs);
    }
    ::CloseHandle(m_info.hThread);
    ::CloseHandle(m_info.hProcess);
}

ULONGLONG Process::StartedAt() const
{
    FILETIME created{}, exited{}, kernel{}, user{};
    ::GetProcessTimes(m_info.hProcess, &created, &exited, &kernel, &user);
    // Widened before the shift, since a DWORD has only 32 bits: high 1 and low 5 give 4294967301.
    return (ULONGLONG{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

bool Process::Ended(DWORD timeoutMs) const
{
    return ::WaitForSingleObject(m_info.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

void Process::Kill() const
{
    ::TerminateProcess(m_info.hProcess, 99);
    Ended(INFINITE);
}

// STILL_ACTIVE for a process that has not ended, so a caller waits with Ended first; 99 for one
// that was killed here.
DWORD Process::ExitCode() const
{
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

SettingsProgram::SettingsProgram(const std::wstring& program)
    : Process(program.empty() ? PivoraCommandLine(L"-p0") : CommandLine(program, L"-p0"))
{
    // Dialog stays null both when the program cannot be resumed and when its window does not show
    // in time; neither throws.
    if (Resume())
        m_dialog = WaitForProcessWindow(Id(), L"Settings");
}

std::optional<std::vector<std::wstring>> AwaitEnd(const Process& process, ULONGLONG deadline)
{
    std::vector<std::wstring> messages;
    // The wait of 50 ms also paces the search for boxes, which itself does not wait. The deadline
    // is looked at only while the process runs, so one that has ended gives its messages even if
    // it ended late. At the deadline the texts so far are dropped and the process is left running.
    while (!process.Ended(50)) {
        if (const HWND box = WaitForProcessMessageBox(process.Id(), 0))
            messages.push_back(AnswerMessageBox(box).text);
        if (::GetTickCount64() > deadline)
            return std::nullopt;
    }
    return messages;
}

BusyStore::BusyStore()
    : m_taken(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_released(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    // The lock is taken and let go on this one thread, as a mutex belongs to the thread that took
    // it. m_held is written before m_taken is set, and the constructor waits for that event, so
    // IsHeld has its final answer once the object exists. If the lock is not obtained, the thread
    // ends at once.
    m_holder.emplace([this] {
        const CProfileLock lock;
        m_held = lock.IsHeld();
        ::SetEvent(m_taken.Get());
        while (m_held && ::WaitForSingleObject(m_released.Get(), 100) == WAIT_TIMEOUT)
            NoteLockProgress();
    });
    ::WaitForSingleObject(m_taken.Get(), INFINITE);
}

void BusyStore::Release()
{
    ::SetEvent(m_released.Get());
    // A second call, such as the destructor's after an explicit Release, finds the event already
    // set and no thread left to reset.
    m_holder.reset();
}

BusyProcessor::BusyProcessor(int threads)
{
    for (int at = 0; at < threads; ++at)
        m_threads.emplace_back([this] {
            // Relaxed order is enough: the flag guards no other data, and the loop only has to see
            // it change at some time.
            while (!m_stop.load(std::memory_order_relaxed)) {
            }
        });
}

BusyProcessor::~BusyProcessor()
{
    // Set before the threads are cleared, as nothing else ends their loops.
    m_stop = true;
    m_threads.clear();
}

bool ProfilesLockedElsewhere()
{
    const CHandle mutex(::OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, kProfileLockName));
    if (!mutex)
        return false;
    // With no wait this only looks: WAIT_TIMEOUT means that another thread has the mutex. An
    // abandoned mutex is now the caller's as much as a free one, so both must be released. A
    // caller that holds the lock itself gets it once more and hears false.
    const DWORD waited = ::WaitForSingleObject(mutex.Get(), 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        ::ReleaseMutex(mutex.Get());
    return waited == WAIT_TIMEOUT;
}

HWND FindOtherProcessesWindow(const std::vector<DWORD>& processIds)
{
    return FindAnyWindow([&processIds](HWND window) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        // The class is asked for after the owner: a window that went before its owner could be
        // read has owner 0, which would pass for another process's, but it has no class any more
        // either.
        return !IsWaitCursorOrGone(window) &&
               std::find(processIds.begin(), processIds.end(), owner) == processIds.end();
    });
}

VisibleWindowWatch::VisibleWindowWatch(DWORD processId)
    : VisibleWindowWatch([processId] {
          return FindProcessWindow(processId, [](HWND window) { return !IsWaitCursorOrGone(window); });
      })
{
}

// m_thread is the last member declared, so the flags and the title that the thread uses exist
// before it starts. A window that comes and goes between two looks can be missed.
VisibleWindowWatch::VisibleWindowWatch(std::function<HWND()> find)
    : m_thread(std::in_place, [this, find = std::move(find)] {
          while (!m_stop) {
              if (const HWND window = find()) {
                  wchar_t title[64] = L"";
                  ::GetWindowTextW(window, title, 64);
                  m_title = title;
                  m_seen = true;
              }
              ::Sleep(1);
          }
      })
{
}

bool VisibleWindowWatch::Stop()
{
    // The flag ends the loop and the reset lets go of the thread. m_title is a plain string that
    // the thread writes, so Title is meant for after Stop.
    m_stop = true;
    m_thread.reset();
    return m_seen;
}

namespace {

std::wstring FreshLogPath(const std::wstring& prefix)
{
    // The constructors that use this path take the log's content as a sign of life, so a file left
    // there under the same name must not remain.
    const std::wstring path = TempFolder() + L"\\" + UniqueName(prefix) + L".log";
    ::DeleteFileW(path.c_str());
    return path;
}

// A last line without its line feed counts as well, so a log read while its program writes may end
// in part of a line.
std::vector<std::wstring> LogLines(const std::wstring& path)
{
    std::vector<std::wstring> lines;
    std::istringstream log(ReadFileBytes(path));
    std::string line;
    while (std::getline(log, line))
        lines.push_back(Utf8ToWide(line));
    return lines;
}

} // namespace

TodayScreen::TodayScreen()
    : m_logPath(FreshLogPath(L"pivora-today")),
      m_process(CommandLine(HostPath(TODAY_EXE), L"--log \"" + m_logPath + L"\""))
{
    m_process.Resume();
    // Both are needed: a line in the log shows that the items were read, and the window is what
    // later messages are sent to.
    if (!WaitUntil([this] { return !Lines().empty() && Window(); }, kProgramTimeoutMs))
        throw std::runtime_error("the Today screen did not start");
}

TodayScreen::~TodayScreen()
{
    if (const HWND window = Window())
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    // Gives the program time to close by itself and let go of its log before the file is deleted.
    // If it is still running after 5 seconds, m_process ends it afterwards.
    m_process.Ended(5000);
    ::DeleteFileW(m_logPath.c_str());
}

HWND TodayScreen::Window() const
{
    return FindProcessWindow(m_process.Id());
}

std::vector<std::wstring> TodayScreen::Lines() const
{
    return LogLines(m_logPath);
}

std::vector<std::wstring> TodayScreen::Refreshes() const
{
    std::vector<std::wstring> refreshes;
    for (const std::wstring& line : Lines())
        if (line.starts_with(L"refresh"))
            refreshes.push_back(line);
    return refreshes;
}

bool ChangeDisplayMode(DWORD width, DWORD height)
{
    Process change(CommandLine(HostPath(DISPLAY_MODE_EXE),
                               std::to_wstring(width) + L" " + std::to_wstring(height)));
    change.Resume();
    // A program that hangs, gets arguments it does not accept (exit code 2) or is refused the mode
    // counts as a failure alike.
    return change.Ended(kProgramTimeoutMs) && change.ExitCode() == DISP_CHANGE_SUCCESSFUL;
}

SlowWindows::SlowWindows(int count, DWORD delayMs, DWORD busyMs)
    : m_logPath(FreshLogPath(L"pivora-slow")),
      m_process(CommandLine(HostPath(SLOW_WINDOWS_EXE),
                            std::to_wstring(count) + L" " + std::to_wstring(delayMs) + L" " +
                                std::to_wstring(busyMs) + L" \"" + m_logPath + L"\""))
{
    m_process.Resume();
    // The count must match exactly, so a broadcast sent after the constructor finds all the
    // windows there.
    if (!WaitUntil([this, count] { return WindowCount() == count; }, kProgramTimeoutMs))
        throw std::runtime_error("the slow windows did not appear");
}

// The program holds its log open for deleting too.
SlowWindows::~SlowWindows()
{
    ::DeleteFileW(m_logPath.c_str());
}

std::vector<std::wstring> SlowWindows::Heard() const
{
    return LogLines(m_logPath);
}

namespace {

struct SlowWindowCount {
    DWORD processId;
    int windows;
};

BOOL CALLBACK CountSlowWindow(HWND hwnd, LPARAM param)
{
    auto* count = reinterpret_cast<SlowWindowCount*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hwnd, &owner);
    wchar_t name[64] = L"";
    ::GetClassNameW(hwnd, name, 64);
    if (owner == count->processId && std::wstring(name) == kSlowWindowClass)
        ++count->windows;
    // TRUE keeps EnumWindows going; stopping at the first match would leave the others uncounted.
    return TRUE;
}

} // namespace

// The windows are hidden, and each thread of the program may have a
// top-level window of the system's besides.
int SlowWindows::WindowCount() const
{
    SlowWindowCount count{m_process.Id(), 0};
    ::EnumWindows(CountSlowWindow, reinterpret_cast<LPARAM>(&count));
    return count.windows;
}

ProgramOutcome RunToEnd(const std::wstring& arguments)
{
    ProgramOutcome run;
    Process pivora(PivoraCommandLine(arguments));
    pivora.Resume();
    const ULONGLONG deadline = ::GetTickCount64() + kProgramTimeoutMs;
    while (!pivora.Ended(50) && ::GetTickCount64() < deadline) {
        if (const HWND box = WaitForProcessMessageBox(pivora.Id(), 50)) {
            run.told.push_back(AnswerMessageBox(box).text);
            // Waits for the box to go, as the next pass could otherwise find it again and note its
            // text twice.
            WaitUntil([box] { return !::IsWindow(box); });
        } else if (const HWND settings = FindProcessWindow(pivora.Id(), TitleIs(L"Settings"));
                   settings && ::IsWindowVisible(settings)) {
            ::PostMessageW(settings, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            WaitUntil([settings] { return !::IsWindow(settings); });
        }
    }
    // Read before pivora is destroyed: a run cut off at the deadline gives STILL_ACTIVE here, and
    // only then does the destructor end the process.
    run.exitCode = pivora.ExitCode();
    return run;
}
