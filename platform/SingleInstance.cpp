#include "platform/SingleInstance.h"

#include "platform/Files.h"
#include "platform/WaitIndicator.h"

#include <vector>

namespace {

// How often a second start looks again for the instance's window, which an
// instance that is still starting has not shown yet.
constexpr DWORD kRetryMs = 50;

// The program file's full path in its long form, for comparison.
std::wstring LongPath(const std::wstring& path)
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetLongPathNameW(path.c_str(), buffer.data(),
                                                static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return path;
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length);
    }
}

// The program file that a process runs; empty when it cannot be read.
std::wstring ProgramFileOf(DWORD processId)
{
    const CHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return {};
    std::wstring path(32768, L'\0');
    DWORD length = static_cast<DWORD>(path.size());
    if (!::QueryFullProcessImageNameW(process.Get(), 0, path.data(), &length))
        return {};
    path.resize(length);
    return LongPath(path);
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return !a.empty() && ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool IsWaitIndicator(HWND window)
{
    wchar_t className[64] = L"";
    ::GetClassNameW(window, className, 64);
    return ::lstrcmpW(className, kWaitIndicatorClass) == 0;
}

struct Search {
    DWORD ownProcess;
    std::wstring programFile;
    std::vector<DWORD> strangers;  // processes known to run another program
    HWND found;
};

BOOL ConsiderWindowOf(Search& search, HWND window)
{
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (processId == search.ownProcess || !::IsWindowVisible(window) || IsWaitIndicator(window))
        return TRUE;
    for (const DWORD stranger : search.strangers)
        if (stranger == processId)
            return TRUE;
    if (!SamePath(ProgramFileOf(processId), search.programFile)) {
        search.strangers.push_back(processId);
        return TRUE;
    }
    const HWND front = ::GetLastActivePopup(::GetAncestor(window, GA_ROOTOWNER));
    search.found = front && ::IsWindowVisible(front) ? front : window;
    return FALSE;
}

// Out of memory the search ends there, having found nothing, as though the
// instance had no window yet; nothing unwinds into the system's code.
BOOL CALLBACK ConsiderWindow(HWND window, LPARAM param)
{
    auto& search = *reinterpret_cast<Search*>(param);
    try {
        return ConsiderWindowOf(search, window);
    } catch (...) {
        search.found = nullptr;
        return FALSE;
    }
}

} // namespace

HWND FindRunningInstanceWindow()
{
    Search search{::GetCurrentProcessId(), LongPath(ModulePath()), {}, nullptr};
    ::EnumWindows(ConsiderWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool CSingleInstance::Claim(DWORD waitMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + waitMs;
    for (;;) {
        // A name that another kind of object holds fails to make a mutex at
        // all; that holder is no instance of ours either.
        CHandle mutex(::CreateMutexW(nullptr, FALSE, m_name.c_str()));
        if (mutex && ::GetLastError() != ERROR_ALREADY_EXISTS) {
            m_held = std::move(mutex);
            return true;
        }
        if (const HWND front = FindRunningInstanceWindow()) {
            ::SetForegroundWindow(front);
            return false;
        }
        if (::GetTickCount64() >= deadline)
            return true;
        ::Sleep(kRetryMs);
    }
}
