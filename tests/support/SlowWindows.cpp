// slow_windows.exe COUNT DELAY_MS BUSY_MS LOG: a program whose COUNT hidden
// top-level windows, each on a thread of its own, take DELAY_MS to handle the
// Today screen's reload broadcast; each then appends "heard N" (N its number
// from 1) to the file LOG. Each thread takes no message at all for BUSY_MS
// once its window exists. It runs until it is ended.

#include "tests/support/ProgramRun.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

constexpr WPARAM kTodayReloadFlag = 0xF2;

HANDLE g_log = INVALID_HANDLE_VALUE;
CRITICAL_SECTION g_logLock;
DWORD g_delayMs = 0;
DWORD g_busyMs = 0;

void AppendToLog(const std::string& line)
{
    EnterCriticalSection(&g_logLock);
    DWORD written = 0;
    ::WriteFile(g_log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    LeaveCriticalSection(&g_logLock);
}

LRESULT CALLBACK SlowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(
                                reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
    if (message == WM_WININICHANGE && wParam == kTodayReloadFlag) {
        ::Sleep(g_delayMs);
        AppendToLog("heard " + std::to_string(::GetWindowLongPtrW(window, GWLP_USERDATA)) + "\n");
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

DWORD WINAPI RunWindow(LPVOID number)
{
    ::CreateWindowExW(0, kSlowWindowClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                      ::GetModuleHandleW(nullptr), number);
    ::Sleep(g_busyMs);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&msg);
    return 0;
}

bool ParseCount(const wchar_t* text, DWORD& value)
{
    wchar_t* end = nullptr;
    const unsigned long parsed = std::wcstoul(text, &end, 10);
    value = static_cast<DWORD>(parsed);
    return end != text && *end == L'\0';
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    DWORD windows = 0;
    const bool valid = arguments && count == 5 && ParseCount(arguments[1], windows) &&
                       ParseCount(arguments[2], g_delayMs) && ParseCount(arguments[3], g_busyMs);
    const std::wstring logPath = valid ? arguments[4] : L"";
    ::LocalFree(arguments);
    if (!valid)
        return 2;

    g_log = ::CreateFileW(logPath.c_str(), FILE_APPEND_DATA,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (g_log == INVALID_HANDLE_VALUE)
        return 1;
    InitializeCriticalSection(&g_logLock);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = SlowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kSlowWindowClass;
    ::RegisterClassW(&windowClass);

    for (DWORD number = 1; number <= windows; ++number) {
        const HANDLE thread = ::CreateThread(
            nullptr, 0, RunWindow, reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(number)), 0,
            nullptr);
        if (!thread)
            return 1;
        ::CloseHandle(thread);
    }
    ::Sleep(INFINITE);
    return 0;
}
