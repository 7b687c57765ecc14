/*
 * Runs the notification programs in processes of their own and turns the text they write into
 * lists of lines. NotificationEngine leaves its program running and reads its log anew at each
 * call, while ProgramOutputLines sends a program's output to a temporary file and reads it after
 * the program has ended. Callers that change the notification keys keep a SavedNotifications alive
 * around both.
 */
#include "tests/support/Notifications.h"

#include "platform/Handle.h"
#include "platform/Notify.h"
#include "tests/support/FileContent.h"
#include "tests/support/HostPaths.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/TestClock.h"
#include "tests/support/Ui.h"

#include <sstream>
#include <stdexcept>

namespace {

// A line feed at the end adds no empty line: "a\nb\n" gives two lines, and an empty text none.
std::vector<std::wstring> Lines(const std::string& text)
{
    std::vector<std::wstring> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(Utf8ToWide(line));
    return lines;
}

} // namespace

std::wstring NotifyProgram()
{
    return HostPath(NOTIFY_EXE);
}

std::wstring ClockedNotifyProgram()
{
    return HostPath(NOTIFY_CLOCKED_EXE);
}

std::wstring ClockedPivoraProgram()
{
    return HostPath(PIVORA_CLOCKED_EXE);
}

// If saving the clock's key throws, database is already complete, so its destructor still puts
// that key back.
SavedNotifications::SavedNotifications()
    : database(HKEY_LOCAL_MACHINE, kHostNotificationsKey), clock(HKEY_CURRENT_USER, kTestClockKey)
{
}

NotificationEngine::NotificationEngine(const std::wstring& program)
    : m_logPath(TempFolder() + L"\\" + UniqueName(L"pivora-notify") + L".log"),
      m_process(CommandLine(program, L"--log \"" + m_logPath + L"\""))
{
    m_process.Resume();
    // Any first line in the log counts as the start. On a throw this object's destructor does not
    // run, but m_process's does and ends the program.
    if (!WaitUntil([this] { return !Lines(ReadFileBytes(m_logPath)).empty(); }, kProgramTimeoutMs))
        throw std::runtime_error("the notification engine did not start");
}

NotificationEngine::~NotificationEngine()
{
    ::DeleteFileW(m_logPath.c_str());
}

std::vector<std::wstring> NotificationEngine::Started() const
{
    std::vector<std::wstring> started = Lines(ReadFileBytes(m_logPath));
    std::erase(started, L"running");
    return started;
}

std::vector<std::wstring> ProgramOutputLines(const std::wstring& commandLine)
{
    const std::wstring path = TempFolder() + L"\\" + UniqueName(L"pivora-output") + L".txt";
    // The child can write to the file only if the handle is inheritable here and CreateProcessW is
    // told to pass handles on.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    {
        const CHandle output(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                           CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = startup.hStdError = output.Get();
        PROCESS_INFORMATION started{};
        // CreateProcessW may write into the command line it is given, so it gets a copy.
        std::wstring line = commandLine;
        if (!output || !::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                         nullptr, &startup, &started))
            throw std::runtime_error("cannot run " + WideToUtf8(commandLine));
        const CHandle thread(started.hThread), process(started.hProcess);
        if (::WaitForSingleObject(process.Get(), kProgramTimeoutMs) != WAIT_OBJECT_0) {
            ::TerminateProcess(process.Get(), 99);
            throw std::runtime_error("did not end: " + WideToUtf8(commandLine));
        }
    }
    // The returned lines are built before this object is destroyed, so the file is read first and
    // deleted after.
    const RemovedAtEnd removed(path);
    return Lines(ReadFileBytes(path));
}

std::vector<std::wstring> PendingNotificationLines(const std::wstring& program)
{
    return ProgramOutputLines(CommandLine(program, L"--list"));
}

bool RaiseNotificationEvent(const std::wstring& program, const std::wstring& event)
{
    // The event is not quoted: one with a space in it would reach the program as two arguments.
    Process raise(CommandLine(program, L"--event " + event));
    raise.Resume();
    return raise.Ended(kProgramTimeoutMs) && raise.ExitCode() == 0;
}
