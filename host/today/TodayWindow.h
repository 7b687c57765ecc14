#pragma once
// The Today screen's window, titled "Today": the time, the date and one row
// per shown item. It reads the items again on the shell's reload broadcast,
// WM_WININICHANGE with wParam 0xF2, and repaints before it answers, so that
// the broadcast returns to its sender only once the new items are on screen.
// A tap anywhere but its close mark reads them again too, as the device's
// Today screen does when the user comes back from its own settings page.
// With a log file it appends one line each time it reads the items: "load"
// at its start, "refresh" on each broadcast, "tap" on each such tap, then the
// items, tab-separated, in UTF-8. It ends on WM_CLOSE, on Escape, and on a
// tap on its close mark.

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class TodayWindow {
public:
    explicit TodayWindow(std::wstring logPath) : m_logPath(std::move(logPath)) {}
    TodayWindow(const TodayWindow&) = delete;
    TodayWindow& operator=(const TodayWindow&) = delete;

    // Creates and shows the window, centred in the work area at the size of
    // the device's screen at this screen's dots per inch (240x320 at 96, a
    // QVGA device; 480x640 at 192, a VGA one) or less. False when it could
    // not be created.
    bool Create(HINSTANCE instance);

private:
    struct FontDeleter {
        void operator()(HFONT font) const { ::DeleteObject(font); }
    };
    using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCreate();
    void OnRefresh(const char* event);
    void OnTap(POINT point);
    void OnPaint();

    void ReadItems(const char* event);
    void AppendToLog(const char* event) const;
    void Draw(HDC dc, const RECT& client) const;
    RECT CloseMark() const;
    // The design's lengths are pixels at 96 dots per inch; they scale with
    // the screen's, as on the device, whose VGA screen doubles them.
    int Scaled(int length) const { return ::MulDiv(length, m_dpi, 96); }
    Font MakeFont(int height, int weight) const;

    std::wstring m_logPath;
    std::vector<std::wstring> m_items;
    HWND m_hwnd = nullptr;
    int m_width = 240;
    int m_dpi = 96;
    Font m_titleFont, m_dateFont, m_itemFont, m_badgeFont, m_noteFont;
};
