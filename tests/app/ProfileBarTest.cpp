#include "tests/app/BarRun.h"

#include "app/SwitcherApp.h"
#include "engine/ProfileLock.h"
#include "engine/TodayItems.h"
#include "platform/Metrics.h"
#include "platform/WinApp.h"
#include "res/resource.h"
#include "tests/support/Device.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/TestWindows.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const wchar_t* const kItemNames[] = {L"Calendar", L"Tasks", L"Messaging", L"Date"};

// What reached the bar's window while it ran, seen from its own thread.
struct BarWatch {
    std::atomic<int> refreshes{0};
    std::atomic<bool> visibleAtRefresh{false};
    std::atomic<bool> waitCursorAtRefresh{false};
    std::atomic<bool> everShown{false};
    std::atomic<bool> destroyed{false};
    std::atomic<int> otherDialogs{0};
    // A window of the bar's thread whose cursor is the wait cursor: where it
    // showed, and whether it was gone when the bar's window went.
    HWND waitWindow = nullptr;
    RECT waitWindowRect{};
    bool waitWindowGoneFirst = false;

    void Saw(const CWPSTRUCT& call, bool toBar)
    {
        if (!toBar) {
            if (call.message == WM_INITDIALOG)
                ++otherDialogs;
            if (call.message == WM_SHOWWINDOW && call.wParam && !::GetParent(call.hwnd) &&
                reinterpret_cast<HCURSOR>(::GetClassLongPtrW(call.hwnd, GCLP_HCURSOR)) ==
                    ::LoadCursorW(nullptr, IDC_WAIT)) {
                waitWindow = call.hwnd;
                ::GetWindowRect(call.hwnd, &waitWindowRect);
            }
            return;
        }
        if (call.message == WM_DESTROY) {
            waitWindowGoneFirst = waitWindow && !::IsWindow(waitWindow);
            destroyed = true;
        }
        if (call.message == WM_WININICHANGE && call.wParam == 0xF2 && call.lParam == 0) {
            ++refreshes;
            visibleAtRefresh = ::IsWindowVisible(call.hwnd) != FALSE;
            waitCursorAtRefresh = AfxGetApp()->IsWaitCursorShown();
        }
        if (call.message == WM_SHOWWINDOW && call.wParam)
            everShown = true;
    }
};

class ProfileBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceSeed seed;
        for (const wchar_t* item : kItemNames)
            seed.items.push_back({item, 1});
        seed.profiles = {{L"Calendar"}, {L"Tasks"}, {L"Messaging", L"Date"}};
        SeedDevice(seed);
    }

    // Runs a bar in the given start mode as start-up does and hands the window
    // to act once the run has begun.
    void RunBar(int mode, const std::function<void(HWND)>& act)
    {
        const BarRunEnd end = RunProfileBar(
            mode, [&act](DWORD, HWND bar) { act(bar); },
            [this](const CWPSTRUCT& call, bool toBar) { m_watch.Saw(call, toBar); });
        m_result = end.result;
        m_exitCode = end.exitCode;
        EXPECT_FALSE(end.autoClose);
    }

    // With the bar hidden, the wait cursor showed where the user looks, in
    // the middle of the work area, and went before the bar did. The watch's
    // fields are written on the bar's thread, which has ended by now.
    void ExpectWaitCursorShownMidScreen()
    {
        ASSERT_NE(m_watch.waitWindow, nullptr) << "no wait cursor in a window of the bar's";
        const RECT area = WorkAreaOf(nullptr);
        const RECT& shown = m_watch.waitWindowRect;
        EXPECT_LE(std::abs((shown.left + shown.right) - (area.left + area.right)), 1);
        EXPECT_LE(std::abs((shown.top + shown.bottom) - (area.top + area.bottom)), 1);
        EXPECT_TRUE(m_watch.waitWindowGoneFirst);
        m_watch.waitWindow = nullptr;
        m_watch.waitWindowGoneFirst = false;
    }

    // A switch that ended before the wait picture's delay showed no picture.
    void ExpectNoWaitPicture()
    {
        EXPECT_EQ(m_watch.waitWindow, nullptr) << "a quick switch showed the wait picture";
        m_watch.waitWindow = nullptr;
    }

    std::vector<DWORD> Enabled() const
    {
        std::vector<DWORD> values;
        for (const wchar_t* item : kItemNames)
            values.push_back(ReadValue(HKEY_LOCAL_MACHINE, DeviceItemPath(item), L"Enabled").dword);
        return values;
    }

    RegistrySandbox m_registry;
    BarWatch m_watch;
    INT_PTR m_result = 0;
    int m_exitCode = -1;
};

// The application's delay for the wait picture, set for one test and put
// back afterwards.
class WaitPictureDelay {
public:
    explicit WaitPictureDelay(UINT delayMs) : m_saved(AfxGetApp()->m_waitPictureDelayMs)
    {
        AfxGetApp()->m_waitPictureDelayMs = delayMs;
    }
    ~WaitPictureDelay() { AfxGetApp()->m_waitPictureDelayMs = m_saved; }
    WaitPictureDelay(const WaitPictureDelay&) = delete;
    WaitPictureDelay& operator=(const WaitPictureDelay&) = delete;

private:
    UINT m_saved;
};

// Far longer than a switch of these tests' few items takes, even on a busy machine.
constexpr UINT kLongerThanAQuickSwitchMs = 60000;

TEST_F(ProfileBarTest, EachProfileIconAppliesItsOwnProfile)
{
    // The icons' order in the template (1000, 1001, 1002, 2, 1006) is not the profiles' order.
    const struct {
        int icon;
        std::vector<DWORD> enabled;  // Calendar, Tasks, Messaging, Date
    } cases[] = {
        {IDC_PROFILE_BAR_PROFILE_1, {1, 0, 0, 0}},
        {IDC_PROFILE_BAR_PROFILE_2, {0, 1, 0, 0}},
        {IDC_PROFILE_BAR_PROFILE_3, {0, 0, 1, 1}},
    };
    const WaitPictureDelay delay(kLongerThanAQuickSwitchMs);
    for (const auto& c : cases) {
        SCOPED_TRACE("icon " + std::to_string(c.icon));
        m_watch.refreshes = 0;
        RunBar(-1, [&](HWND bar) {
            ASSERT_TRUE(WaitForVisible(&bar));
            TapIcon(bar, c.icon);
        });
        EXPECT_EQ(m_result, IDCANCEL);
        EXPECT_EQ(Enabled(), c.enabled);
        // The broadcast reached the bar's own window while the worker waited on
        // it: the bar's thread kept handling messages, with the bar already hidden
        // and the wait cursor up.
        EXPECT_EQ(m_watch.refreshes, 1);
        EXPECT_FALSE(m_watch.visibleAtRefresh);
        EXPECT_TRUE(m_watch.waitCursorAtRefresh);
        EXPECT_FALSE(AfxGetApp()->IsWaitCursorShown());
        ExpectNoWaitPicture();
    }
}

TEST_F(ProfileBarTest, StartModesSwitchWithoutEverShowingTheBar)
{
    const WaitPictureDelay delay(kLongerThanAQuickSwitchMs);
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        m_watch.refreshes = 0;
        m_watch.everShown = false;
        RunBar(mode, [](HWND) {});
        EXPECT_EQ(m_result, IDCANCEL);
        EXPECT_EQ(m_watch.refreshes, 1);
        EXPECT_FALSE(m_watch.everShown);
        EXPECT_EQ(Enabled()[mode - 1], 1u);
        ExpectNoWaitPicture();
    }
    EXPECT_EQ(Enabled(), (std::vector<DWORD>{0, 0, 1, 1}));
}

// A Today screen that takes a second to reload holds the refresh, and with it
// the wait, for longer than the wait picture's delay: the picture shows, from
// a tap and from a start mode alike.
TEST_F(ProfileBarTest, ASwitchThatLastsShowsTheWaitPicture)
{
    ASSERT_LT(AfxGetApp()->m_waitPictureDelayMs, 1000u);
    const TodayScreenWindow slowScreen({}, 1000);
    const struct {
        const char* what;
        int mode;
    } cases[] = {
        {"a tap on Profile 2", -1},
        {"start mode 2", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunBar(c.mode, [&c](HWND bar) {
            if (c.mode != -1)
                return;
            ASSERT_TRUE(WaitForVisible(&bar));
            TapIcon(bar, IDC_PROFILE_BAR_PROFILE_2);
        });
        EXPECT_EQ(m_result, IDCANCEL);
        EXPECT_EQ(Enabled(), (std::vector<DWORD>{0, 1, 0, 0}));
        ExpectWaitCursorShownMidScreen();
    }
}

TEST_F(ProfileBarTest, CloseEndsWithoutASwitch)
{
    RunBar(-1, [](HWND bar) {
        ASSERT_TRUE(WaitForVisible(&bar));
        TapIcon(bar, IDCANCEL);
    });
    EXPECT_EQ(m_result, IDCANCEL);
    EXPECT_EQ(m_watch.refreshes, 0);
    EXPECT_EQ(Enabled(), (std::vector<DWORD>{1, 1, 1, 1}));
}

TEST_F(ProfileBarTest, LosingActivationEndsWithoutASwitch)
{
    RunBar(-1, [](HWND bar) {
        ASSERT_TRUE(WaitForVisible(&bar));
        ASSERT_TRUE(ComesToTheFront(bar));
        // Another window comes to the front.
        const HWND other = ::CreateWindowExW(0, L"STATIC", L"Other", WS_POPUP | WS_VISIBLE, 0, 0,
                                             50, 50, nullptr, nullptr, nullptr, nullptr);
        ::SetForegroundWindow(other);
        WaitUntil([bar] { return !::IsWindow(bar); });
        ::DestroyWindow(other);
    });
    EXPECT_EQ(m_result, IDCANCEL);
    EXPECT_EQ(m_watch.refreshes, 0);
    EXPECT_EQ(Enabled(), (std::vector<DWORD>{1, 1, 1, 1}));
}

TEST_F(ProfileBarTest, OpenBarSizesItselfToEqualMargins)
{
    for (int mode : {-1, 7}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        m_watch.everShown = false;
        RunBar(mode, [](HWND bar) {
            ASSERT_TRUE(WaitForVisible(&bar));
            RECT window{}, first{}, close{};
            ::GetWindowRect(bar, &window);
            ::GetWindowRect(::GetDlgItem(bar, IDC_PROFILE_BAR_PROFILE_1), &first);
            ::GetWindowRect(::GetDlgItem(bar, IDCANCEL), &close);
            EXPECT_EQ(window.right - close.right, first.left - window.left);
            EXPECT_EQ(window.bottom - first.bottom, first.top - window.top);
            EXPECT_GT(first.left, window.left);
            TapIcon(bar, IDCANCEL);
        });
        EXPECT_TRUE(m_watch.everShown);
    }
}

// Taps that were queued before the bar handled the first pick (a double tap,
// another icon, OK, Close, Settings) come in after the switch has started: the
// bar drops them all, so that one worker applies the first pick and ends the run.
TEST_F(ProfileBarTest, AfterAPickTheBarTakesNoOtherTapOrCommand)
{
    // Enough items that the switch is still writing when the later taps come in.
    for (int filler = 0; filler < 300; ++filler)
        AddTodayItem(L"Filler " + std::to_wstring(filler), 1);
    const struct {
        const char* what;
        std::vector<int> later;
        WORD code = STN_CLICKED;
    } cases[] = {
        {"the same pick again", {IDC_PROFILE_BAR_PROFILE_1}},
        {"the pick's second tap", {IDC_PROFILE_BAR_PROFILE_1}, STN_DBLCLK},
        {"the other picks", {IDC_PROFILE_BAR_PROFILE_2, IDC_PROFILE_BAR_PROFILE_3}},
        {"OK and Close", {IDOK, IDCANCEL}},
        {"a double tap on Close", {IDCANCEL, IDCANCEL}, STN_DBLCLK},
        {"Settings", {IDC_PROFILE_BAR_SETTINGS}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_watch.refreshes = 0;
        RunBar(-1, [&](HWND bar) {
            ASSERT_TRUE(WaitForVisible(&bar));
            TapIcon(bar, IDC_PROFILE_BAR_PROFILE_1);
            for (int command : c.later)
                TapIcon(bar, command, c.code);
        });
        EXPECT_EQ(m_result, IDCANCEL) << "the run was not ended by the worker";
        EXPECT_EQ(Enabled(), (std::vector<DWORD>{1, 0, 0, 0}));
        EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, DeviceItemPath(L"Filler 299"), L"Enabled").dword, 0u);
        EXPECT_EQ(m_watch.refreshes, 1);
        EXPECT_EQ(m_watch.otherDialogs, 0) << "Settings opened during the switch";
        for (const wchar_t* item : kItemNames)
            AddTodayItem(item, 1);
    }
}

// A worker that runs out of memory part-way, wherever in its switch, still
// ends the run, as a switch that did not run: the wait cursor is gone, the items are as far as it got, and
// the next switch sets them whole. Allocation k of the worker's thread fails,
// for ever more k, until a switch runs whole.
TEST_F(ProfileBarTest, AWorkerThatRunsOutOfMemoryPartWayStillEndsTheRun)
{
    const WaitPictureDelay delay(kLongerThanAQuickSwitchMs);
    for (size_t allowed = 0;; allowed = allowed * 2 + 1) {
        SCOPED_TRACE("allocations before the failure: " + std::to_string(allowed));
        size_t failures = 0;
        const BarRunEnd end = RunProfileBar(-1, [&](DWORD thread, HWND bar) {
            ASSERT_TRUE(WaitForVisible(&bar));
            // Every thread but the test's and the bar's: the worker's.
            const FailingAllocations noMemory(FailingAllocations::Threads::Others, allowed, 0,
                                              thread);
            TapIcon(bar, IDC_PROFILE_BAR_PROFILE_2);
            // A failed switch says that it is not whole. A box that has been
            // answered may be found again while it goes, its text gone first.
            HWND answered = nullptr;
            EXPECT_TRUE(WaitUntil([&] {
                const HWND box = WaitForMessageBox(thread, 0);
                if (box && box != answered) {
                    EXPECT_EQ(MessageBoxText(box), kSwitchFailedText);
                    CloseMessageBox(box);
                    answered = box;
                }
                return !::IsWindow(bar);
            })) << "the run did not end";
            failures = noMemory.Failures();
        });
        EXPECT_EQ(end.result, IDCANCEL);
        EXPECT_FALSE(AfxGetApp()->IsWaitCursorShown()) << "the wait cursor stayed";
        if (failures == 0)
            break;
        RunBar(3, [](HWND) {});
        EXPECT_EQ(Enabled(), (std::vector<DWORD>{0, 0, 1, 1})) << "the next switch did not mend";
    }
    EXPECT_EQ(Enabled(), (std::vector<DWORD>{0, 1, 0, 0}));
}

// While the worker waits for the lock of the profiles, the run is ended by
// something other than the worker: a double tap on Close, or the thread's
// quit message. Neither ends the bar before its worker: the worker applies
// the whole profile that was picked, not the emptied lists of a bar that has
// gone.
TEST_F(ProfileBarTest, TheBarOutlivesItsWorker)
{
    const struct {
        const char* what;
        bool quit;
    } cases[] = {
        {"a double tap on Close", false},
        {"the thread's quit message", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const wchar_t* item : kItemNames)
            AddTodayItem(item, 1);
        m_watch.refreshes = 0;
        m_watch.destroyed = false;
        const BarRunEnd end = RunProfileBar(
            -1,
            [&](DWORD thread, HWND bar) {
                ASSERT_TRUE(WaitForVisible(&bar));
                auto held = std::make_unique<CProfileLock>();
                ASSERT_TRUE(held->IsHeld());
                TapIcon(bar, IDC_PROFILE_BAR_PROFILE_1);
                ASSERT_TRUE(WaitUntil([bar] { return !::IsWindowVisible(bar); }));
                if (c.quit) {
                    ::PostThreadMessageW(thread, WM_QUIT, 0, 0);
                    WaitUntil([this] { return m_watch.destroyed.load(); }, 2000);
                } else {
                    ::SendMessageW(bar, WM_COMMAND, MAKEWPARAM(IDCANCEL, STN_DBLCLK),
                                   reinterpret_cast<LPARAM>(::GetDlgItem(bar, IDCANCEL)));
                    WaitUntil([bar] { return !::IsWindow(bar); }, 500);
                }
                held.reset();
            },
            [this](const CWPSTRUCT& call, bool toBar) { m_watch.Saw(call, toBar); });
        EXPECT_EQ(Enabled(), (std::vector<DWORD>{1, 0, 0, 0}));
        if (!c.quit) {
            EXPECT_EQ(end.result, IDCANCEL);
            EXPECT_EQ(m_watch.refreshes, 1) << "the bar had gone before the refresh";
        }
    }
}

// Item keys that refuse writes (their security lets everyone read them and
// nobody write): the switch sets every other item, and before the bar ends
// it says which items could not be changed, from a tap and from a start mode
// (a shortcut's -pN, which shows nothing else) alike; a long list names ten
// and counts the rest. The run's exit code says that the switch was partial.
// An item that refuses but is already as the profile says is no failure.
TEST_F(ProfileBarTest, ASwitchSaysWhichItemsItCouldNotChange)
{
    const struct {
        const char* what;
        int mode;
        int fillers;  // further items that are on and refuse writes
        std::vector<std::wstring> readOnly;
        const wchar_t* text;  // nullptr: no message
        std::vector<DWORD> enabled;  // Calendar, Tasks, Messaging, Date
    } cases[] = {
        {"a tap on Profile 3", -1, 0, {L"Calendar", L"Tasks"},
         L"These Today items could not be changed: Calendar, Tasks.", {1, 1, 1, 1}},
        {"start mode 3", 3, 0, {L"Calendar", L"Tasks"},
         L"These Today items could not be changed: Calendar, Tasks.", {1, 1, 1, 1}},
        {"start mode 3, thirteen items", 3, 11, {L"Calendar", L"Tasks"},
         L"These Today items could not be changed: Calendar, Filler 00, Filler 01, Filler 02, "
         L"Filler 03, Filler 04, Filler 05, Filler 06, Filler 07, Filler 08 and 3 more.",
         {1, 1, 1, 1}},
        {"start mode 1, the item that refuses is on as the profile says", 1, 0, {L"Calendar"},
         nullptr, {1, 0, 0, 0}},
    };
    const WaitPictureDelay delay(kLongerThanAQuickSwitchMs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::wstring> readOnlyItems = c.readOnly;
        for (int filler = 0; filler < c.fillers; ++filler) {
            wchar_t name[16];
            wsprintfW(name, L"Filler %02d", filler);
            AddTodayItem(name, 1);
            readOnlyItems.push_back(name);
        }
        for (const wchar_t* item : kItemNames)
            AddTodayItem(item, 1);
        std::vector<std::unique_ptr<ReadOnlyBranch>> readOnly;
        for (const std::wstring& item : readOnlyItems)
            readOnly.push_back(std::make_unique<ReadOnlyBranch>(HKEY_LOCAL_MACHINE, DeviceItemPath(item)));
        m_watch.refreshes = 0;
        m_watch.otherDialogs = 0;
        std::wstring shown;
        RunBar(c.mode, [&](HWND bar) {
            if (c.mode == -1) {
                ASSERT_TRUE(WaitForVisible(&bar));
                TapIcon(bar, IDC_PROFILE_BAR_PROFILE_3);
            }
            if (!c.text)
                return;
            const HWND box = WaitForMessageBox(::GetWindowThreadProcessId(bar, nullptr));
            ASSERT_NE(box, nullptr) << "no message";
            shown = AnswerMessageBox(box).text;
        });
        EXPECT_EQ(m_result, IDCANCEL);
        EXPECT_EQ(m_watch.refreshes, 1);
        EXPECT_EQ(Enabled(), c.enabled);
        if (c.text) {
            EXPECT_EQ(shown, c.text);
            EXPECT_EQ(m_exitCode, kExitPartlySwitched);
        } else {
            EXPECT_EQ(m_watch.otherDialogs, 0) << "a message showed";
            EXPECT_EQ(m_exitCode, kExitDone);
        }
        readOnly.clear();
        for (int filler = 0; filler < c.fillers; ++filler)
            ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, DeviceItemPath(readOnlyItems[c.readOnly.size() + filler]).c_str());
    }
}

} // namespace
