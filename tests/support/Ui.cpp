#include "tests/support/Ui.h"

#include <atomic>
#include <chrono>

UiThread::UiThread(std::function<void()> body)
{
    std::atomic<DWORD> id{0};
    m_thread = std::thread([&id, body = std::move(body)] {
        id = ::GetCurrentThreadId();
        body();
    });
    while (id == 0)
        std::this_thread::yield();
    m_id = id;
}

void UiThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ::Sleep(5);
    }
    return true;
}

HWND WaitForVisible(HWND const volatile* hwnd, int timeoutMs)
{
    if (!WaitUntil([hwnd] { return *hwnd && ::IsWindowVisible(*hwnd); }, timeoutMs))
        return nullptr;
    const HWND window = *hwnd;
    ::SendMessageW(window, WM_NULL, 0, 0);
    return window;
}

namespace {

struct ThreadWindowSearch {
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK MatchClass(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<ThreadWindowSearch*>(param);
    wchar_t name[64] = L"";
    ::GetClassNameW(hwnd, name, 64);
    if (::IsWindowVisible(hwnd) && lstrcmpiW(name, search->className) == 0) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The id of the static control that holds a message box's icon.
constexpr int kMessageBoxIconId = 0x0440;

} // namespace

HWND FindThreadWindow(DWORD threadId, const wchar_t* className)
{
    ThreadWindowSearch search{className, nullptr};
    ::EnumThreadWindows(threadId, MatchClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForMessageBox(DWORD threadId, int timeoutMs)
{
    HWND box = nullptr;
    WaitUntil(
        [&] {
            box = nullptr;
            ThreadWindowSearch search{L"#32770", nullptr};
            ::EnumThreadWindows(
                threadId,
                [](HWND hwnd, LPARAM param) -> BOOL {
                    wchar_t name[16] = L"";
                    ::GetClassNameW(hwnd, name, 16);
                    if (::IsWindowVisible(hwnd) && lstrcmpW(name, L"#32770") == 0 &&
                        ::GetDlgItem(hwnd, 0xFFFF) && ::GetDlgItem(hwnd, kMessageBoxIconId)) {
                        reinterpret_cast<ThreadWindowSearch*>(param)->found = hwnd;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            box = search.found;
            return box != nullptr;
        },
        timeoutMs);
    if (box)
        ::SendMessageW(box, WM_NULL, 0, 0);
    return box;
}

std::wstring MessageBoxText(HWND box)
{
    wchar_t text[1024] = L"";
    ::GetDlgItemTextW(box, 0xFFFF, text, 1024);
    return text;
}

bool MessageBoxHasIcon(HWND box)
{
    // Wine keeps the icon's control visible, empty, in a box without an icon.
    const HWND icon = ::GetDlgItem(box, kMessageBoxIconId);
    return icon && ::IsWindowVisible(icon) && ::SendMessageW(icon, STM_GETICON, 0, 0) != 0;
}

void CloseMessageBox(HWND box)
{
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
}
