#include "engine/TodayItems.h"

#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace {

const std::wstring kItems = L"Software\\Microsoft\\Today\\Items";

// One WM_WININICHANGE as a window saw it, with the items' "Enabled" at that moment.
struct Reload {
    WPARAM wParam;
    LPARAM lParam;
    std::vector<DWORD> enabled;
    bool operator==(const Reload&) const = default;
};

void PrintTo(const Reload& reload, std::ostream* out)
{
    *out << "wParam " << std::hex << reload.wParam << ", lParam " << reload.lParam << std::dec
         << ", enabled {";
    for (DWORD value : reload.enabled)
        *out << " " << value;
    *out << " }";
}

// A hidden top-level window on a thread of its own, standing in for the Today
// screen: on every WM_WININICHANGE it reads the items' "Enabled" values.
class TodayScreenWindow {
public:
    explicit TodayScreenWindow(std::vector<std::wstring> items) : m_items(std::move(items))
    {
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_thread = std::thread([this, ready] {
            m_threadId = GetCurrentThreadId();
            const HWND window = CreateWindowExW(0, ClassName(), L"", WS_POPUP, 0, 0, 10, 10,
                                                nullptr, nullptr, GetModuleHandleW(nullptr), this);
            SetEvent(ready);
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0)
                DispatchMessageW(&message);
            DestroyWindow(window);
        });
        WaitForSingleObject(ready, INFINITE);
        CloseHandle(ready);
    }
    ~TodayScreenWindow()
    {
        PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    TodayScreenWindow(const TodayScreenWindow&) = delete;
    TodayScreenWindow& operator=(const TodayScreenWindow&) = delete;

    std::vector<Reload> Reloads()
    {
        const std::lock_guard lock(m_mutex);
        return m_reloads;
    }

private:
    static const wchar_t* ClassName()
    {
        static const ATOM atom = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = Procedure;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"PivoraTestTodayScreen";
            return RegisterClassW(&windowClass);
        }();
        return MAKEINTATOM(atom);
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(
                                  reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<TodayScreenWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_WININICHANGE && self) {
            Reload reload{wParam, lParam, {}};
            for (const std::wstring& item : self->m_items)
                reload.enabled.push_back(
                    ReadValue(HKEY_LOCAL_MACHINE, kItems + L"\\" + item, L"Enabled").dword);
            const std::lock_guard lock(self->m_mutex);
            self->m_reloads.push_back(reload);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    const std::vector<std::wstring> m_items;
    std::mutex m_mutex;
    std::vector<Reload> m_reloads;
    DWORD m_threadId = 0;
    std::thread m_thread;
};

// A top-level window whose thread stops handling messages once the window
// exists, until the object is destroyed.
class HungWindow {
public:
    HungWindow()
    {
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_thread = std::thread([this, ready] {
            const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10,
                                                nullptr, nullptr, nullptr, nullptr);
            SetEvent(ready);
            WaitForSingleObject(m_release, INFINITE);
            DestroyWindow(window);
        });
        WaitForSingleObject(ready, INFINITE);
        CloseHandle(ready);
    }
    ~HungWindow()
    {
        SetEvent(m_release);
        m_thread.join();
        CloseHandle(m_release);
    }
    HungWindow(const HungWindow&) = delete;
    HungWindow& operator=(const HungWindow&) = delete;

private:
    HANDLE m_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread m_thread;
};

class RefreshTest : public ::testing::Test {
protected:
    void TearDown() override { g_barProfiles[0].clear(); }
    RegistrySandbox m_registry;
};

TEST_F(RefreshTest, TheTodayScreenHearsOneReloadPerRefreshAfterTheSwitch)
{
    SetDword(HKEY_LOCAL_MACHINE, kItems + L"\\Calendar", L"Enabled", 0);
    SetDword(HKEY_LOCAL_MACHINE, kItems + L"\\Tasks", L"Enabled", 1);
    TodayScreenWindow screen({L"Calendar", L"Tasks"});

    g_barProfiles[0] = {L"Calendar"};
    SwitchToProfile(0);
    RefreshTodayScreen();
    g_barProfiles[0] = {L"Tasks"};
    SwitchToProfile(0);
    RefreshTodayScreen();
    RefreshTodayScreen();

    const std::vector<Reload> expected = {
        {0xF2, 0, {1, 0}}, {0xF2, 0, {0, 1}}, {0xF2, 0, {0, 1}}};
    EXPECT_EQ(screen.Reloads(), expected);
}

TEST_F(RefreshTest, ARefreshGivesUpOnAHungWindowAndStillReachesTheOthers)
{
    const HungWindow hung;
    TodayScreenWindow screen({});

    RefreshTodayScreen();

    EXPECT_EQ(screen.Reloads(), (std::vector<Reload>{{0xF2, 0, {}}}));
}

} // namespace
