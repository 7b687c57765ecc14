// How long the Settings dialog takes to be ready with 1000 offered items and
// three profiles of 1000 names each, beside a plain sorted list view with
// check boxes filled with the same 1000 rows, in the same run. Prints the
// median of several runs of each and their ratio, then the parts of the
// dialog's initialisation that can be timed on their own.

#include "editor/SettingsDlg.h"
#include "engine/ProfileStore.h"
#include "engine/TodayItems.h"
#include "tests/support/RegistrySandbox.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 1000;
constexpr int kRuns = 7;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MedianOf(const std::function<double()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
        times.push_back(run());
    return Median(times);
}

std::vector<std::wstring> ItemNames()
{
    std::vector<std::wstring> names;
    for (int i = 0; i < kItems; ++i)
        names.push_back(L"Today Item " + std::to_wstring((i * 7919) % kItems));
    return names;
}

// Every item, and three profiles that each name all of them, in reverse.
void ArrangeRegistry(const std::vector<std::wstring>& names)
{
    for (const std::wstring& name : names)
        SetDword(HKEY_LOCAL_MACHINE, std::wstring(kTodayItemsKey) + L"\\" + name, L"Enabled", 0);
    for (int profile = 0; profile < 3; ++profile)
        for (int i = 0; i < kItems; ++i)
            SetString(HKEY_CURRENT_USER, ProfileKeyPath(profile),
                      L"Today" + std::to_wstring(i + 1), names[kItems - 1 - i]);
}

// The dialog's run from its start until its initialisation is done; the run
// then ends before the dialog is shown.
class TimedSettingsDlg : public CSettingsDlg {
public:
    Clock::time_point m_ready;

protected:
    BOOL OnInitDialog() override
    {
        const BOOL result = CSettingsDlg::OnInitDialog();
        m_ready = Clock::now();
        EndDialog(IDCANCEL);
        return result;
    }
};

double SettingsReady()
{
    TimedSettingsDlg dialog;
    const Clock::time_point start = Clock::now();
    dialog.DoModal();
    return Milliseconds(dialog.m_ready - start);
}

// A report-mode list like the dialog's, created and filled in the
// catalogue's order.
double PlainListFilled()
{
    const Clock::time_point start = Clock::now();
    const HWND list = ::CreateWindowExW(
        0, WC_LISTVIEWW, L"", WS_POPUP | LVS_REPORT | LVS_SINGLESEL | LVS_SORTASCENDING |
                                  LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER,
        0, 0, 480, 560, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    CListView rows;
    rows.m_hWnd = list;
    rows.InsertColumn(0, L"Plug in");
    rows.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    rows.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
    for (size_t i = 0; i < g_itemCatalogue.size(); ++i)
        rows.InsertItem(LVIF_TEXT | LVIF_STATE, static_cast<int>(i), g_itemCatalogue[i], 0, 0, 0,
                        0);
    const double elapsed = Milliseconds(Clock::now() - start);
    ::DestroyWindow(list);
    return elapsed;
}

double Timed(const std::function<void()>& step)
{
    const Clock::time_point start = Clock::now();
    step();
    return Milliseconds(Clock::now() - start);
}

// What ApplyChecks does for one profile: every row against every name.
double CompareEveryRowWithEveryName()
{
    int matches = 0;
    const double elapsed = Timed([&] {
        for (const std::wstring& row : g_itemCatalogue)
            for (const std::wstring& name : g_editProfiles[0])
                matches += CompareNames(name, row) == 0;
    });
    return matches == kItems ? elapsed : -1;
}

} // namespace

int main()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    RegistrySandbox registry;
    ArrangeRegistry(ItemNames());

    const double settings = MedianOf(SettingsReady);
    BuildItemCatalogue();
    const double plain = MedianOf(PlainListFilled);
    std::printf("Settings dialog ready, %d items, 3 x %d names: %8.1f ms\n", kItems, kItems,
                settings);
    std::printf("plain sorted check-box list, %d rows:         %8.1f ms\n", kItems, plain);
    std::printf("ratio: %.2f (target: at most 2)\n", settings / plain);

    // The parts, each the median of its runs.
    const double catalogue = MedianOf([] {
        g_itemCatalogue.clear();
        return Timed(BuildItemCatalogue);
    });
    const double profiles = MedianOf([] {
        for (ProfileList& profile : g_editProfiles)
            profile.clear();
        return Timed(LoadEditProfiles);
    });
    const double comparisons = MedianOf(CompareEveryRowWithEveryName);
    std::printf("  of which BuildItemCatalogue:                  %8.1f ms\n", catalogue);
    std::printf("  of which LoadEditProfiles:                    %8.1f ms\n", profiles);
    std::printf("  of which ApplyChecks' %d x %d comparisons: %8.1f ms\n", kItems, kItems,
                comparisons);
    ClearEditorLists();
    return 0;
}
