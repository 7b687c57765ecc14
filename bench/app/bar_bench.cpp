// bar_bench.exe: the open profile bar over 10, 1,000 and 20,000 Today items,
// every one of them on, and three stored profiles (two of as many names as
// there are items), timed from the start of its run until it shows with the
// active profile marked, beside its floor in the same run: a bare program's
// path that makes the same system calls for the same bar on the screen. It
// opens a message-only window as the run's wait indicator does, takes a named
// mutex and its block of shared memory, reads the three profiles (each one's
// values enumerated) and looks for a save's note, lets the mutex go, reads
// the items' names and each one's "Enabled" in one enumeration, each item's
// key opened relative to the Items key, and makes the bar's template its
// window with a dialog procedure of its own: the application's icon set, the
// window centred, named, styled and sized to its icons, the active profile
// found from the reads and filled with the pressed look, the focus moved to
// its icon and framed, shown. At each count the two take turns and their
// medians are compared. Target: the bar at most 1.15 times its floor at each
// count. The exit code is 0 when every target is met.
//
// Beside them, without a target, the bar against the bare reads alone (the
// three profiles asked for name by name, the items' names, each "Enabled" by
// its key's whole path): at 10 items the bar's time is mostly its window's,
// which those reads do not make.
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

#include <algorithm>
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

// What the bar reads, by bare calls: the three profiles in profiles, and in
// items each item's name, upper-cased, and whether it is on.
struct BareReads {
    std::vector<std::wstring> profiles[3];
    std::vector<std::pair<std::wstring, bool>> items;
};

std::wstring UpperCase(std::wstring text);

// With enumerated, each profile's values enumerated, as the bar reads them;
// otherwise each name asked for by its value's name.
void ReadProfiles(BareReads& reads, bool enumerated)
{
    for (int number = 1; number <= 3; ++number)
        reads.profiles[number - 1] =
            enumerated ? BareProfileEnumerated(number) : BareProfile(number);
}

// With inOneEnumeration, as the bar reads them: each item's key opened
// relative to the open Items key; otherwise each by its whole path.
void ReadItems(BareReads& reads, int itemCount, bool inOneEnumeration)
{
    if (inOneEnumeration) {
        reads.items = BareItemsEnabled();
    } else {
        for (std::wstring& name : BareItemNames()) {
            const bool on = BareIsEnabled(name);
            reads.items.emplace_back(std::move(name), on);
        }
    }
    int enabled = 0;
    for (auto& [name, on] : reads.items) {
        name = UpperCase(std::move(name));
        enabled += on ? 1 : 0;
    }
    if (enabled != itemCount)
        std::printf("the floor read %d items on, not %d\n", enabled, itemCount);
}

// The reads alone, timed.
double Reads(int itemCount)
{
    return Milliseconds([itemCount] {
        BareReads reads;
        ReadProfiles(reads, false);
        ReadItems(reads, itemCount, false);
    });
}

// The profiles' read as the bar's run makes it: under a named mutex that
// comes with a block of shared memory, and with a look for the note that a
// save leaves while it lasts.
void ReadProfilesUnderLock(BareReads& reads)
{
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, L"BarBench.Lock");
    const HANDLE block = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                              sizeof(LONG), L"BarBench.Lock.Turns");
    void* const view = ::MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, sizeof(LONG));
    if (::MsgWaitForMultipleObjects(1, &mutex, FALSE, INFINITE, QS_SENDMESSAGE) !=
        WAIT_OBJECT_0)
        std::printf("the floor's mutex was not taken\n");
    ReadProfiles(reads, true);
    HKEY note = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Quenlor\\Pivora\\Saving", 0, KEY_READ,
                        &note) == ERROR_SUCCESS) {
        std::printf("the floor found a save's note\n");
        ::RegCloseKey(note);
    }
    ::ReleaseMutex(mutex);
    ::UnmapViewOfFile(view);
    ::CloseHandle(block);
    ::CloseHandle(mutex);
}

// The first profile (0..2) that names exactly the items that are on, in any
// case; -1 for none.
int ActiveProfile(const BareReads& reads)
{
    for (int index = 0; index < 3; ++index) {
        std::vector<std::wstring> names;
        for (const std::wstring& name : reads.profiles[index])
            names.push_back(UpperCase(name));
        std::sort(names.begin(), names.end());
        if (std::all_of(reads.items.begin(), reads.items.end(), [&names](const auto& item) {
                return std::binary_search(names.begin(), names.end(), item.first) ==
                       item.second;
            }))
            return index;
    }
    return -1;
}

// The bare bar's window: what its procedure knows.
struct BareBar {
    int itemCount = 0;
    HICON icon = nullptr;
    HBRUSH pressed = nullptr;
    HWND active = nullptr;
    HWND focused = nullptr;
};

constexpr int kProfileIcons[] = {IDC_PROFILE_BAR_PROFILE_1, IDC_PROFILE_BAR_PROFILE_2,
                                 IDC_PROFILE_BAR_PROFILE_3};

RECT ClientRectOf(HWND window, HWND control)
{
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Two fifths the highlight, three fifths the face, channel by channel.
COLORREF Pressed()
{
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    COLORREF mixed = 0;
    for (int shift = 0; shift < 24; shift += 8)
        mixed |= ((((highlight >> shift) & 0xFF) * 2 + ((face >> shift) & 0xFF) * 3) / 5) << shift;
    return mixed;
}

void InitBareBar(HWND window, BareBar& bar)
{
    ::GetForegroundWindow();
    ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bar.icon));
    ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(bar.icon));
    RECT area{}, rect{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    ::GetWindowRect(window, &rect);
    ::SetWindowPos(window, nullptr,
                   area.left + ((area.right - area.left) - (rect.right - rect.left)) / 2,
                   area.top + ((area.bottom - area.top) - (rect.bottom - rect.top)) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowTextW(window, L"Pivora");
    ::SetWindowLongPtrW(window, GWL_STYLE, ::GetWindowLongPtrW(window, GWL_STYLE) | 0x00010000);
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    BareReads reads;
    ReadProfilesUnderLock(reads);

    // The margins right of the last icon and below the icons are those left
    // of the first and above it.
    RECT first{}, last{};
    ::GetWindowRect(window, &rect);
    ::GetWindowRect(::GetDlgItem(window, IDC_PROFILE_BAR_PROFILE_1), &first);
    ::GetWindowRect(::GetDlgItem(window, IDCANCEL), &last);
    ::SetWindowPos(window, nullptr, 0, 0, (first.left - rect.left) + (last.right - rect.left),
                   (first.top - rect.top) + (first.bottom - rect.top),
                   SWP_NOMOVE | SWP_NOZORDER);

    ReadItems(reads, bar.itemCount, true);
    const int active = ActiveProfile(reads);
    bar.active = active >= 0 ? ::GetDlgItem(window, kProfileIcons[active]) : nullptr;
    bar.pressed = ::CreateSolidBrush(Pressed());
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    bar.focused = bar.active ? bar.active : ::GetDlgItem(window, IDC_PROFILE_BAR_PROFILE_1);
    ::PostMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(bar.focused), TRUE);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The pressed look under the active icon, and the focus frame around the
// focused one.
void PaintBareBar(HWND window, const BareBar& bar)
{
    PAINTSTRUCT paint{};
    const HDC dc = ::BeginPaint(window, &paint);
    if (bar.active) {
        const RECT active = ClientRectOf(window, bar.active);
        ::FillRect(dc, &active, bar.pressed);
    }
    const RECT icon = ClientRectOf(window, bar.focused);
    const HDC screen = ::GetDC(nullptr);
    const int thickness = ::MulDiv(2, ::GetDeviceCaps(screen, LOGPIXELSY), 96);
    ::ReleaseDC(nullptr, screen);
    RECT frame = icon;
    ::InflateRect(&frame, thickness, thickness);
    const RECT sides[] = {{frame.left, frame.top, frame.right, icon.top},
                          {frame.left, icon.bottom, frame.right, frame.bottom},
                          {frame.left, icon.top, icon.left, icon.bottom},
                          {icon.right, icon.top, frame.right, icon.bottom}};
    for (const RECT& side : sides)
        ::FillRect(dc, &side, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    ::EndPaint(window, &paint);
}

INT_PTR CALLBACK BareBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* bar = reinterpret_cast<BareBar*>(::GetWindowLongPtrW(window, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        bar = reinterpret_cast<BareBar*>(lParam);
        ::SetWindowLongPtrW(window, DWLP_USER, lParam);
        InitBareBar(window, *bar);
        return TRUE;
    case WM_CTLCOLORSTATIC:
        if (!bar || !bar->active || reinterpret_cast<HWND>(lParam) != bar->active)
            return FALSE;
        ::SetBkColor(reinterpret_cast<HDC>(wParam), Pressed());
        return reinterpret_cast<INT_PTR>(bar->pressed);
    case WM_PAINT:
        if (!bar)
            return FALSE;
        PaintBareBar(window, *bar);
        return TRUE;
    default:
        return FALSE;
    }
}

// The message-only window that the bar's run opens for its waits.
LRESULT CALLBACK WaitStateProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The floor: the bar made and shown by bare calls, from its template made
// hidden, until a message posted once it has shown arrives.
double Floor(int itemCount)
{
    static const ATOM waitClass = [] {
        WNDCLASSW type{};
        type.lpfnWndProc = WaitStateProc;
        type.hInstance = ::GetModuleHandleW(nullptr);
        type.lpszClassName = L"BarBench.WaitState";
        return ::RegisterClassW(&type);
    }();
    BareBar bar;
    bar.itemCount = itemCount;
    bar.icon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP));
    const Clock::time_point start = Clock::now();
    const HWND waits = ::CreateWindowExW(0, MAKEINTATOM(waitClass), L"", 0, 0, 0, 0, 0,
                                         HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr),
                                         nullptr);
    const HRSRC found = ::FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_PROFILE_BAR), RT_DIALOG);
    const auto* resource = static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, found)));
    std::vector<BYTE> hidden(resource, resource + ::SizeofResource(nullptr, found));
    reinterpret_cast<DLGTEMPLATE*>(hidden.data())->style &= ~WS_VISIBLE;
    const HWND window = ::CreateDialogIndirectParamW(
        ::GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(hidden.data()),
        nullptr, BareBarProc, reinterpret_cast<LPARAM>(&bar));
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
    if (!::IsWindowVisible(window) || !bar.active ||
        ::GetDlgCtrlID(bar.active) != kProfileIcons[kActiveIndex] ||
        ::GetFocus() != bar.active)
        std::printf("the bare bar did not show with profile %d marked and focused\n",
                    kActiveIndex + 1);
    ::DestroyWindow(window);
    ::DeleteObject(bar.pressed);
    ::DestroyWindow(waits);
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
    Reads(itemCount);
    std::vector<double> bar, floor, reads;
    for (int run = 0; run < runs; ++run) {
        if (run % 2) {
            floor.push_back(Floor(itemCount));
            bar.push_back(BarShown());
        } else {
            bar.push_back(BarShown());
            floor.push_back(Floor(itemCount));
        }
        reads.push_back(Reads(itemCount));
    }
    const double barMs = Median(bar);
    const double floorMs = Median(floor);
    const double readsMs = Median(reads);
    std::printf("%d items on, profiles of %d, 0 and %d names: the bar shown %8.1f ms, "
                "the bare bar %8.1f ms, the bare reads %8.1f ms (medians of %d), "
                "ratio %.3f\n",
                itemCount, itemCount, itemCount, barMs, floorMs, readsMs, runs,
                barMs / floorMs);
    std::fflush(stdout);
    const std::string items = ", " + std::to_string(itemCount) + " items";
    const bool met =
        ReportResult(("bar shown / bare bar" + items).c_str(), barMs / floorMs, 1.15);
    ReportResult(("bar shown / bare reads" + items).c_str(), barMs / readsMs, 0);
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
