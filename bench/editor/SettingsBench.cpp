// settings_bench.exe: the Settings dialog made ready with 1,000 and 10,000
// offered Today items and three profiles that each name every item, beside
// its floor in the same run: the same registry reads made by bare calls
// (each item's "Dll" and "Enabled" in one open of its key), a
// list of the dialog's styles filled the fastest way that the list view
// allows (FastestList.h), with the rows of profile 1 checked. The two take
// turns, and their medians are compared. Targets: the dialog at most 1.15
// times its floor at both sizes, and at 10,000 items at most 12 times its
// time at 1,000. The exit code is 0 when every target is met.

#include "bench/editor/FastestList.h"
#include "bench/editor/SettingsDevice.h"
#include "bench/support/BareCalls.h"
#include "bench/support/Bench.h"
#include "editor/SettingsDlg.h"
#include "res/resource.h"
#include "tests/support/RegistrySandbox.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The dialog's run from its start until its initialisation is done; the run
// then ends before the dialog is shown.
class TimedSettingsDlg : public CSettingsDlg {
public:
    Clock::time_point m_ready;
    int m_rows = 0;
    int m_checked = 0;

protected:
    BOOL OnInitDialog() override
    {
        const BOOL result = CSettingsDlg::OnInitDialog();
        m_ready = Clock::now();
        CListView list;
        list.m_hWnd = GetDlgItem(IDC_SETTINGS_ITEMS).GetSafeHwnd();
        m_rows = list.GetItemCount();
        for (int row = 0; row < m_rows; ++row)
            m_checked += list.GetCheck(row) ? 1 : 0;
        EndDialog(IDCANCEL);
        return result;
    }
};

struct Ready {
    double ms;
    int rows;
    int checked;
    double readsMs = 0;  // the floor's share spent in the registry reads
};

Ready SettingsReady()
{
    TimedSettingsDlg dialog;
    const Clock::time_point start = Clock::now();
    dialog.DoModal();
    return {std::chrono::duration<double, std::milli>(dialog.m_ready - start).count(),
            dialog.m_rows, dialog.m_checked};
}

// The floor: the bare reads, then a hidden list of the dialog's styles in a
// hidden window that takes its notifications, filled and checked.
Ready Floor()
{
    const Clock::time_point start = Clock::now();
    std::vector<std::wstring> enabled;
    std::vector<std::wstring> rows = BareCatalogue(enabled);
    std::vector<std::wstring> profiles[3];
    for (int number = 1; number <= 3; ++number)
        profiles[number - 1] = BareProfile(number);
    const double readsMs = MillisecondsSince(start);

    const HWND owner = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 480, 640, nullptr,
                                         nullptr, ::GetModuleHandleW(nullptr), nullptr);
    const HWND list = CreateCheckList(owner, RECT{6, 34, 474, 594});
    const int checks = FillCheckList(list, std::move(rows), std::move(profiles[0]));
    const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const double ms = MillisecondsSince(start);
    ::DestroyWindow(owner);
    return {ms, count, checks, readsMs};
}

struct Timings {
    double settings;
    double floor;
};

Timings Measure(int count, int runs)
{
    ArrangeSettingsDevice(count);
    SettingsReady();
    Floor();
    std::vector<double> settings, floor, reads;
    for (int run = 0; run < runs; ++run) {
        const Ready first = run % 2 ? Floor() : SettingsReady();
        const Ready second = run % 2 ? SettingsReady() : Floor();
        const Ready& dialog = run % 2 ? second : first;
        const Ready& bare = run % 2 ? first : second;
        if (dialog.rows != count || dialog.checked != count || bare.rows != count ||
            bare.checked != count)
            std::printf("%d items: the dialog showed %d rows, %d checked; the floor %d, %d\n",
                        count, dialog.rows, dialog.checked, bare.rows, bare.checked);
        settings.push_back(dialog.ms);
        floor.push_back(bare.ms);
        reads.push_back(bare.readsMs);
    }
    const Timings medians{Median(settings), Median(floor)};
    std::printf("%5d items, 3 x %d names: Settings ready %8.1f ms, floor %8.1f ms "
                "(medians of %d), ratio %.3f\n",
                count, count, medians.settings, medians.floor, runs,
                medians.settings / medians.floor);
    std::printf("             of the floor: the registry reads %8.1f ms, the list %6.1f ms\n",
                Median(reads), medians.floor - Median(reads));
    std::fflush(stdout);
    return medians;
}

} // namespace

int main()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    RegistrySandbox registry;
    const Timings small = Measure(1000, 9);
    const Timings large = Measure(10000, 9);
    bool met = ReportResult("Settings ready / floor, 1000 items", small.settings / small.floor, 1.15);
    met = ReportResult("Settings ready / floor, 10000 items", large.settings / large.floor, 1.15) &&
          met;
    met = ReportResult("Settings ready, 10000 items / 1000 items", large.settings / small.settings,
                       12) &&
          met;
    return met ? 0 : 1;
}
