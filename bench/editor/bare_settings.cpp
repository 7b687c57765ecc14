// bare_settings.exe: the least a program does to show what the Settings
// dialog shows, the reference that "pivora.exe -p0" is held against: the
// registry reads that Settings needs, by bare calls (every Today item, its
// "Dll" and the library's file and its "Enabled", in one open of its key,
// and all three stored profiles), then the
// fastest fill of a sorted check-box list (FastestList.h) with profile 1's
// rows checked, in a window titled "Settings" over the work area. The window
// is shown once every row is there, and the program ends when it is closed.

#include "bench/editor/FastestList.h"
#include "bench/support/BareCalls.h"

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

const wchar_t kWindowClass[] = L"PivoraBareSettings";

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    std::vector<std::wstring> enabled;
    std::vector<std::wstring> rows = BareCatalogue(enabled);
    std::vector<std::wstring> profiles[3];
    for (int number = 1; number <= 3; ++number)
        profiles[number - 1] = BareProfile(number);

    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&classes);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassW(&windowClass);
    RECT area{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const HWND window = ::CreateWindowExW(
        0, kWindowClass, L"Settings", WS_POPUP | WS_CAPTION, area.left, area.top,
        area.right - area.left, area.bottom - area.top, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    RECT client{};
    ::GetClientRect(window, &client);
    const HWND list =
        CreateCheckList(window, RECT{6, 34, client.right - 6, client.bottom - 6});
    if (!list)
        return 1;
    FillCheckList(list, std::move(rows), std::move(profiles[0]));
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::UpdateWindow(window);

    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}
