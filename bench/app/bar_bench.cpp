// bar_bench.exe: the open profile bar over 10, 1,000 and 20,000 Today items,
// every one of them on, and three stored profiles (two of as many names as
// there are items), timed from the start of its run until it shows with the
// active profile marked, beside its floor in the same run: the same reads made
// by bare calls (the three profiles, the items' names, each item's
// "Enabled"). At each count the two take turns and their medians are
// compared. Target: the bar at most 1.15 times its floor at each count. The
// exit code is 0 when every target is met.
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
    // Posted during the initialisation, so that it arrives once the dialog
    // manager has shown the bar.
    static constexpr UINT kShownMessage = WM_APP + 0x200;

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

// The floor: what the bar reads, by bare calls.
double Floor(int itemCount)
{
    const Clock::time_point start = Clock::now();
    std::vector<std::wstring> profiles[3];
    for (int number = 1; number <= 3; ++number)
        profiles[number - 1] = BareProfile(number);
    int enabled = 0;
    for (const std::wstring& item : BareItemNames())
        enabled += BareIsEnabled(item) ? 1 : 0;
    const double ms = MillisecondsSince(start);
    if (enabled != itemCount)
        std::printf("the floor read %d items on, not %d\n", enabled, itemCount);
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
    std::vector<double> bar, floor;
    for (int run = 0; run < runs; ++run) {
        if (run % 2) {
            floor.push_back(Floor(itemCount));
            bar.push_back(BarShown());
        } else {
            bar.push_back(BarShown());
            floor.push_back(Floor(itemCount));
        }
    }
    const double barMs = Median(bar);
    const double floorMs = Median(floor);
    std::printf("%d items on, profiles of %d, 0 and %d names: the bar shown %8.1f ms, "
                "the bare reads %8.1f ms (medians of %d), ratio %.3f\n",
                itemCount, itemCount, itemCount, barMs, floorMs, runs, barMs / floorMs);
    std::fflush(stdout);
    const std::string measurement =
        "bar shown / bare reads, " + std::to_string(itemCount) + " items";
    return ReportResult(measurement.c_str(), barMs / floorMs, 1.15);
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
