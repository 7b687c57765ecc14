#pragma once
// Top-level windows that stand in for other programs' windows around a
// broadcast, each on a thread of its own.

#include "platform/Handle.h"
#include "platform/Thread.h"

#include <windows.h>

#include <atomic>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// One WM_WININICHANGE as a window saw it, with the items' "Enabled" at that moment.
struct Reload {
    WPARAM wParam;
    LPARAM lParam;
    std::vector<DWORD> enabled;
    bool operator==(const Reload&) const = default;
};
void PrintTo(const Reload& reload, std::ostream* out);

// A hidden window standing in for the Today screen: on every WM_WININICHANGE
// it reads the "Enabled" values of the given Today items, and then takes
// reloadMs more to handle it, as a screen that reloads slowly does, or until
// EndReloads: with INFINITE, each reload lasts until then.
class TodayScreenWindow {
public:
    explicit TodayScreenWindow(std::vector<std::wstring> items, DWORD reloadMs = 0);
    ~TodayScreenWindow();

    // The reload under way, and every later one, ends at once.
    void EndReloads();
    TodayScreenWindow(const TodayScreenWindow&) = delete;
    TodayScreenWindow& operator=(const TodayScreenWindow&) = delete;

    std::vector<Reload> Reloads();

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    const std::vector<std::wstring> m_items;
    const DWORD m_reloadMs;
    const CHandle m_reloadsEnded{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    SRWLOCK m_lock = SRWLOCK_INIT;  // guards m_reloads
    std::vector<Reload> m_reloads;
    DWORD m_threadId = 0;
    std::optional<CJoinedThread> m_thread;
};

// A window whose thread stops handling messages once the window exists,
// until the object is destroyed.
class HungWindow {
public:
    HungWindow();
    ~HungWindow();
    HungWindow(const HungWindow&) = delete;
    HungWindow& operator=(const HungWindow&) = delete;

private:
    HANDLE m_release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::optional<CJoinedThread> m_thread;
};

// A message of the tests' own, which every other window passes to its
// default handling, and the wParam that a TestWindow counts it with.
UINT TestMessage();
inline constexpr WPARAM kTestWParam = 0x5A;

// How a TestWindow's thread behaves around a broadcast.
struct TestWindowBehaviour {
    DWORD handleMs = 0;  // the time its handler takes
    DWORD busyMs = 0;    // how long its thread takes no message once the window exists
    bool hold = false;   // whether its thread then takes none until Free
};

// A hidden top-level window on a thread of its own, which counts the test
// message (TestMessage, kTestWParam) as its handler receives it and as it
// finishes it.
class TestWindow {
public:
    explicit TestWindow(TestWindowBehaviour behaviour);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    void Free() { ::SetEvent(m_free); }
    HWND Handle() const { return m_window; }
    int Received() const { return m_received; }
    int Handled() const { return m_handled; }

private:
    static const wchar_t* ClassName();
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    const TestWindowBehaviour m_behaviour;
    HANDLE m_free = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> m_received{0};
    std::atomic<int> m_handled{0};
    HWND m_window = nullptr;
    DWORD m_threadId = 0;
    std::optional<CJoinedThread> m_thread;
};
