// bar_bench.exe: the open profile bar over 10, 1,000 and 20,000 Today items,
// every one of them on, and three stored profiles (two of as many names as
// there are items), timed from the start of its run until it shows with the
// active profile marked, beside its floor in the same run: the same reads made
// by bare calls (the three profiles, the items' names, each item's
// "Enabled"). At each count the two take turns and their medians are
// compared. Target: the bar at most 1.15 times its floor at each count. The
// exit code is 0 when every target is met.
//
// Beside them, without a target, the same reads with the bar's window made
// and shown by the system alone from the bar's template: at 10 items the
// bar's time is mostly its window's, which the bare reads do not make.
//
// The profiles make the mark read all of them: profile 1 names every item
// but the last one enumerated, and one that is not installed; profile 2 is
// empty; profile 3, the one that is on, names every item, in the reverse
// order and in upper case.

#include "app/ProfileBarDlg.h"
#include "bench/support/BareCalls.h"
#include "bench/support/Bench.h"
#include "engine/ProfileStore.h"
#include "engine/TodayItems.h"
#include "platform/WinApp.h"
#include "res/resource.h"
#include "tests/support/Device.h"
#include "tests/support/RegistrySandbox.h"

#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

namespace {

constexpr int kItemCounts[] = {10, 1000, 20000};
constexpr int kActiveIndex = 2;
// Posted once a window's initialisation is done, so that it arrives once the
// window has shown.
constexpr UINT kShownMessage = WM_APP + 0x200;

// The bar's run from its start until it has shown; then the run ends.
class TimedProfileBarDlg : public CProfileBarDlg {
public:
    Clock::time_point m_shown;
    bool m_wasVisible = false;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->hwnd != m_hWnd || msg->message != kShownMessage)
            return CProfileBarDlg::PreTranslateMessage(msg);
        m_shown = Clock::now();
        m_wasVisible = ::IsWindowVisible(m_hWnd) != FALSE;
        EndDialog(IDCANCEL);
        return TRUE;
    }

protected:
    BOOL OnInitDialog() override
    {
        const BOOL result = CProfileBarDlg::OnInitDialog();
        PostMessage(kShownMessage, 0, 0);
        return result;
    }
};

double BarShown()
{
    TimedProfileBarDlg bar;
    bar.m_bFullScreen = false;
    bar.m_mode = -1;
    AfxGetApp()->m_pMainWnd = &bar;
    const Clock::time_point start = Clock::now();
    {
        const CWaitIndicatorScope waits(AfxGetApp());
        bar.DoModal();
    }
    AfxGetApp()->m_pMainWnd = nullptr;
    if (!bar.m_wasVisible)
        std::printf("the bar did not show\n");
    return std::chrono::duration<double, std::milli>(bar.m_shown - start).count();
}

// What the bar reads, by bare calls.
void ReadBare(int itemCount)
{
    std::vector<std::wstring> profiles[3];
    for (int number = 1; number <= 3; ++number)
        profiles[number - 1] = BareProfile(number);
    int enabled = 0;
    for (const std::wstring& item : BareItemNames())
        enabled += BareIsEnabled(item) ? 1 : 0;
    if (enabled != itemCount)
        std::printf("the floor read %d items on, not %d\n", enabled, itemCount);
}

// The floor: those reads, timed.
double Floor(int itemCount)
{
    return Milliseconds([itemCount] { ReadBare(itemCount); });
}

// A dialog that does nothing of its own.
INT_PTR CALLBACK BareWindowProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// The reads, then the bar's template made and shown as the bar's run shows
// it, with no code of the bar's, until a message posted then arrives.
double FloorWithWindow(int itemCount)
{
    const Clock::time_point start = Clock::now();
    ReadBare(itemCount);
    const HWND window = ::CreateDialogParamW(::GetModuleHandleW(nullptr),
                                             MAKEINTRESOURCEW(IDD_PROFILE_BAR), nullptr,
                                             BareWindowProc, 0);
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::UpdateWindow(window);
    ::PostMessageW(window, kShownMessage, 0, 0);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0 &&
           (msg.hwnd != window || msg.message != kShownMessage)) {
        if (!::IsDialogMessageW(window, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    const double ms = MillisecondsSince(start);
    if (!::IsWindowVisible(window))
        std::printf("the bare window did not show\n");
    ::DestroyWindow(window);
    return ms;
}

std::wstring UpperCase(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

void ArrangeDevice(int itemCount)
{
    DeviceSeed seed;
    ProfileNames all;
    for (int i = 0; i < itemCount; ++i) {
        wchar_t name[32];
        wsprintfW(name, L"Today Item %05d", i + 1);
        all.push_back(name);
        seed.items.push_back({name, 1});
    }
    ProfileNames first(all.begin(), all.end() - 1);
    first.push_back(L"Not Installed");
    ProfileNames active;
    for (auto name = all.rbegin(); name != all.rend(); ++name)
        active.push_back(UpperCase(*name));
    seed.profiles = {first, {}, active};
    SeedDevice(seed);
}

// The bar against its floor over itemCount items, on a registry of its own,
// in runs turns of each; whether the target is met.
bool MeasureBar(int itemCount, int runs)
{
    const RegistrySandbox registry;
    ArrangeDevice(itemCount);
    // The device must mark profile 3, or the bar would not have read it all.
    LoadBarProfiles();
    const int active = FindActiveProfile();
    ClearBarProfiles();
    if (active != kActiveIndex) {
        std::printf("bar_bench: at %d items the device marks profile %d, not %d\n", itemCount,
                    active + 1, kActiveIndex + 1);
        return false;
    }
    BarShown();
    Floor(itemCount);
    FloorWithWindow(itemCount);
    std::vector<double> bar, floor, withWindow;
    for (int run = 0; run < runs; ++run) {
        if (run % 2) {
            floor.push_back(Floor(itemCount));
            bar.push_back(BarShown());
        } else {
            bar.push_back(BarShown());
            floor.push_back(Floor(itemCount));
        }
        withWindow.push_back(FloorWithWindow(itemCount));
    }
    const double barMs = Median(bar);
    const double floorMs = Median(floor);
    const double withWindowMs = Median(withWindow);
    std::printf("%d items on, profiles of %d, 0 and %d names: the bar shown %8.1f ms, "
                "the bare reads %8.1f ms, with a bare window %8.1f ms (medians of %d), "
                "ratio %.3f\n",
                itemCount, itemCount, itemCount, barMs, floorMs, withWindowMs, runs,
                barMs / floorMs);
    std::fflush(stdout);
    const std::string items = ", " + std::to_string(itemCount) + " items";
    const bool met =
        ReportResult(("bar shown / bare reads" + items).c_str(), barMs / floorMs, 1.15);
    ReportResult(("bar shown / bare reads and window" + items).c_str(), barMs / withWindowMs, 0);
    return met;
}

} // namespace

// The one argument, when given, is the number of turns of each (9 unless told).
int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 9;
    bool met = true;
    for (const int itemCount : kItemCounts)
        met = MeasureBar(itemCount, runs) && met;
    return met ? 0 : 1;
}
