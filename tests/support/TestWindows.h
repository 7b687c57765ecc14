#pragma once
// Top-level windows that stand in for other programs' windows around a
// broadcast, each on a thread of its own.

#include "platform/Thread.h"

#include <windows.h>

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
// reloadMs more to handle it, as a screen that reloads slowly does.
class TodayScreenWindow {
public:
    explicit TodayScreenWindow(std::vector<std::wstring> items, DWORD reloadMs = 0);
    ~TodayScreenWindow();
    TodayScreenWindow(const TodayScreenWindow&) = delete;
    TodayScreenWindow& operator=(const TodayScreenWindow&) = delete;

    std::vector<Reload> Reloads();

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    const std::vector<std::wstring> m_items;
    const DWORD m_reloadMs;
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
