/*
 * Shows the Today screen as a small pop-up window with a title strip, a clock, the date and the
 * list of shown items. WindowProc finds the object behind the window and HandleMessage passes each
 * message on. The list is read when the window is created, on the shell's reload broadcast and on
 * a tap outside the close mark; painting uses the list kept in m_items and never reads the
 * registry. Each read also adds a line to the log when a log path is set.
 */
#include "host/today/TodayWindow.h"

#include "host/today/ShownItems.h"
#include "platform/Metrics.h"

#include <algorithm>
#include <cwctype>

namespace {

const wchar_t kClassName[] = L"PivoraTodayScreen";
// The shell's broadcast that makes the Today screen read its items again.
constexpr WPARAM kTodayReloadFlag = 0xF2;
// The clock in the title strip is redrawn this often.
constexpr UINT_PTR kClockTimer = 1;
// The clock shows no seconds, so it lags by about 15 s at most in normal running.
constexpr UINT kClockPeriodMs = 15000;

// The device's screen at 96 dots per inch, a QVGA screen; a larger desktop
// gets a window of this size at its dots per inch.
constexpr int kScreenWidthAt96Dpi = 240;
constexpr int kScreenHeightAt96Dpi = 320;

constexpr COLORREF kTitleTop = RGB(0x1B, 0x5F, 0xC9);
constexpr COLORREF kTitleBottom = RGB(0x0B, 0x3A, 0x8C);
constexpr COLORREF kDateBand = RGB(0xE8, 0xF0, 0xFB);
constexpr COLORREF kDateText = RGB(0x0B, 0x3A, 0x8C);
constexpr COLORREF kItemText = RGB(0x1E, 0x23, 0x2B);
constexpr COLORREF kRule = RGB(0xDD, 0xE3, 0xEC);
constexpr COLORREF kNoteText = RGB(0x7A, 0x82, 0x8E);
constexpr COLORREF kBadgeColours[] = {
    RGB(0x2E, 0x6F, 0xD8), RGB(0x2E, 0x9B, 0x4E), RGB(0xE0, 0x7A, 0x1F), RGB(0x7B, 0x4F, 0xC9),
    RGB(0x16, 0x95, 0x9C), RGB(0xC9, 0x3C, 0x3C), RGB(0xB0, 0x8A, 0x12),
};

std::string ToUtf8(const std::wstring& text)
{
    // The first call only measures. With the length passed explicitly, the size counts no
    // terminating null.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(size, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(),
                          size, nullptr, nullptr);
    return utf8;
}

// The same item gets the same colour on every run.
COLORREF BadgeColour(const std::wstring& name)
{
    unsigned sum = 0;
    // For "AB" the sum is 65 * 47 + 66 = 3121, and 3121 % 7 = 6 picks the last colour. A long name
    // may wrap the unsigned sum, which is well defined.
    for (wchar_t c : name)
        sum = sum * 47 + c;
    return kBadgeColours[sum % std::size(kBadgeColours)];
}

// The first letter or digit of the name, which a quoted name does not start with.
wchar_t BadgeLetter(const std::wstring& name)
{
    for (wchar_t c : name)
        if (::IsCharAlphaNumericW(c))
            return static_cast<wchar_t>(std::towupper(c));
    return L'?';
}

std::wstring FormatNow(bool date)
{
    wchar_t text[128] = L"";
    if (date)
        ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, text, 128);
    else
        ::GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, text, 128);
    return text;
}

// An opaque text output without any text fills the rectangle with the background colour, so no
// brush has to be made and deleted.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour)
{
    ::SetBkColor(dc, colour);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void FillVertical(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom)
{
    // The gradient takes 16 bits for each channel, hence the shift: 0x1B becomes 0x1B00. The two
    // corners are the upper left and the lower right.
    TRIVERTEX corners[2] = {
        {rect.left, rect.top, static_cast<COLOR16>(GetRValue(top) << 8),
         static_cast<COLOR16>(GetGValue(top) << 8), static_cast<COLOR16>(GetBValue(top) << 8), 0},
        {rect.right, rect.bottom, static_cast<COLOR16>(GetRValue(bottom) << 8),
         static_cast<COLOR16>(GetGValue(bottom) << 8), static_cast<COLOR16>(GetBValue(bottom) << 8),
         0},
    };
    GRADIENT_RECT span = {0, 1};
    ::GdiGradientFill(dc, corners, 2, &span, 1, GRADIENT_FILL_RECT_V);
}

// Leaves its font selected in dc, which is why OnPaint puts the first one back. DT_NOPREFIX keeps
// an "&" in an item's name visible, and a name too long for its rectangle ends in an ellipsis.
void DrawLine(HDC dc, const std::wstring& text, RECT rect, HFONT font, COLORREF colour, UINT format)
{
    ::SelectObject(dc, font);
    ::SetTextColor(dc, colour);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
                format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

} // namespace

bool TodayWindow::Create(HINSTANCE instance)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    if (!::RegisterClassW(&windowClass))
        return false;

    RECT area{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // Needed before CreateWindowExW, which sends WM_CREATE before it returns: OnCreate already
    // makes the scaled fonts there. A log path set after Create misses the "load" line for the
    // same reason.
    m_dpi = ScreenDpi();
    // Never larger than the work area, and centred in it: at 96 dots per inch, a work area of 1920
    // by 1040 at 0, 0 puts the window at 840, 360.
    const int width = std::min<int>(Scaled(kScreenWidthAt96Dpi), area.right - area.left);
    const int height = std::min<int>(Scaled(kScreenHeightAt96Dpi), area.bottom - area.top);
    const int x = area.left + (area.right - area.left - width) / 2;
    const int y = area.top + (area.bottom - area.top - height) / 2;
    // The window keeps the pointer to this object, so the object must outlive it.
    return ::CreateWindowExW(WS_EX_APPWINDOW, kClassName, L"Today", WS_POPUP | WS_VISIBLE, x, y,
                             width, height, nullptr, nullptr, instance, this) != nullptr;
}

LRESULT CALLBACK TodayWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* window =
            static_cast<TodayWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // CreateWindowExW has not returned yet, and the handlers of the messages it sends already
        // use m_hwnd.
        window->m_hwnd = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    // Null for a message that comes before WM_NCCREATE, which then gets the default handling.
    auto* window = reinterpret_cast<TodayWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return window ? window->HandleMessage(message, wParam, lParam)
                  : ::DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT TodayWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_WININICHANGE:
        // Other setting changes arrive by the same message and are ignored.
        if (wParam == kTodayReloadFlag)
            OnRefresh("refresh");
        return 0;
    // Redraws the clock and date with the items already read; it does not read them again.
    case WM_TIMER:
        ::InvalidateRect(m_hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP:
        OnTap({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    case WM_KEYDOWN:
        // WM_CLOSE has no case here: the default handling destroys the window, and WM_DESTROY then
        // ends the message loop.
        if (wParam == VK_ESCAPE)
            ::PostMessageW(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_ERASEBKGND:
        // Says that the background is erased. Draw fills the whole client area, so erasing it
        // first would only flicker.
        return 1;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_DESTROY:
        ::KillTimer(m_hwnd, kClockTimer);
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(m_hwnd, message, wParam, lParam);
    }
}

void TodayWindow::OnCreate()
{
    RECT client{};
    ::GetClientRect(m_hwnd, &client);
    // Taken once, as the pop-up has no border to resize it by; CloseMark measures from it.
    m_width = std::max<int>(client.right, 1);
    m_titleFont = MakeFont(13, FW_BOLD);
    m_dateFont = MakeFont(11, FW_BOLD);
    m_itemFont = MakeFont(11, FW_NORMAL);
    m_badgeFont = MakeFont(9, FW_BOLD);
    m_noteFont = MakeFont(10, FW_NORMAL);
    ::SetTimer(m_hwnd, kClockTimer, kClockPeriodMs, nullptr);
    ReadItems("load");
}

void TodayWindow::OnRefresh(const char* event)
{
    // The paint is forced after the read, so the new list is on the screen before the broadcast's
    // message is answered.
    ReadItems(event);
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
    ::UpdateWindow(m_hwnd);
}

void TodayWindow::OnTap(POINT point)
{
    // The same rectangle that Draw puts the cross in, so the mark seen and the mark tapped stay
    // together.
    const RECT mark = CloseMark();
    if (::PtInRect(&mark, point))
        ::PostMessageW(m_hwnd, WM_CLOSE, 0, 0);
    else
        OnRefresh("tap");
}

void TodayWindow::OnPaint()
{
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(m_hwnd, &paint);
    RECT client{};
    ::GetClientRect(m_hwnd, &client);
    // Drawn off screen first, so that a refresh never shows a half-drawn list.
    const HDC memory = ::CreateCompatibleDC(dc);
    // Made to match dc, not memory: a new memory context holds a monochrome bitmap, and a match
    // for that would lose the colours.
    const HBITMAP bitmap = ::CreateCompatibleBitmap(dc, client.right, client.bottom);
    const HGDIOBJ previous = ::SelectObject(memory, bitmap);
    // Kept because Draw leaves one of the window's own fonts selected. Font and bitmap are both
    // put back before the context is deleted, and a bitmap cannot be deleted while it is selected.
    const HGDIOBJ previousFont = ::GetCurrentObject(memory, OBJ_FONT);
    Draw(memory, client);
    ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, previousFont);
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::EndPaint(m_hwnd, &paint);
}

void TodayWindow::ReadItems(const char* event)
{
    m_items = ReadShownItems();
    if (!m_logPath.empty())
        AppendToLog(event);
}

// Each line is written and the file closed at once, so that a reader sees
// it as soon as the broadcast that caused it has returned.
void TodayWindow::AppendToLog(const char* event) const
{
    // One line for each read: the event, then the item names in shown order, separated by tabs.
    // With no items it is the event alone.
    std::string line = event;
    for (const std::wstring& item : m_items)
        line += '\t' + ToUtf8(item);
    line += '\n';
    // Append access puts each line at the end of the file, and the sharing flags let a reader keep
    // the log open, or even delete it, meanwhile.
    const HANDLE file = ::CreateFileW(m_logPath.c_str(), FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A log that cannot be opened costs the line, not the refresh.
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    ::CloseHandle(file);
}

RECT TodayWindow::CloseMark() const
{
    return {m_width - Scaled(26), 0, m_width, Scaled(26)};
}

TodayWindow::Font TodayWindow::MakeFont(int height, int weight) const
{
    // A negative height asks for the height of the characters, without the internal leading of the
    // cell.
    return Font(::CreateFontW(-Scaled(height), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                              DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma"));
}

void TodayWindow::Draw(HDC dc, const RECT& client) const
{
    ::SetBkMode(dc, TRANSPARENT);
    FillSolid(dc, client, RGB(0xFF, 0xFF, 0xFF));

    const int pad = Scaled(8);
    const RECT title = {0, 0, client.right, Scaled(26)};
    FillVertical(dc, title, kTitleTop, kTitleBottom);
    DrawLine(dc, L"Today", {pad, 0, client.right / 2, title.bottom}, m_titleFont.get(),
             RGB(0xFF, 0xFF, 0xFF), DT_LEFT);
    const RECT mark = CloseMark();
    // Ends where the close mark begins, so the clock never runs under the cross.
    DrawLine(dc, FormatNow(false), {client.right / 2, 0, mark.left, title.bottom},
             m_itemFont.get(), RGB(0xFF, 0xFF, 0xFF), DT_RIGHT);
    DrawLine(dc, L"\u00D7", mark, m_titleFont.get(), RGB(0xFF, 0xFF, 0xFF), DT_CENTER);

    const RECT date = {0, title.bottom, client.right, title.bottom + Scaled(26)};
    FillSolid(dc, date, kDateBand);
    DrawLine(dc, FormatNow(true), {pad, date.top, client.right - pad, date.bottom},
             m_dateFont.get(), kDateText, DT_LEFT);

    const int rowHeight = Scaled(24);
    const int badge = Scaled(16);
    const int textLeft = pad + badge + Scaled(7);
    // At 96 dots per inch the rows start at 26 + 26 + 2 = 54, so 11 rows of 24 fit whole in a
    // height of 320. There is no scrolling: what lies below is cut off by the bitmap's edge.
    int top = date.bottom + Scaled(2);
    for (const std::wstring& item : m_items) {
        const RECT row = {0, top, client.right, top + rowHeight};
        const int badgeTop = row.top + (rowHeight - badge) / 2;
        const RECT square = {pad, badgeTop, pad + badge, badgeTop + badge};
        // Made for each row, and taken out of dc again before it is deleted.
        const HBRUSH brush = ::CreateSolidBrush(BadgeColour(item));
        const HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        // Without a pen the shape comes out a pixel smaller at the right and bottom, which the + 1
        // on those sides makes up for.
        const HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
        ::RoundRect(dc, square.left, square.top, square.right + 1, square.bottom + 1, Scaled(5),
                    Scaled(5));
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(brush);
        DrawLine(dc, std::wstring(1, BadgeLetter(item)), square, m_badgeFont.get(),
                 RGB(0xFF, 0xFF, 0xFF), DT_CENTER);
        DrawLine(dc, item, {textLeft, row.top, client.right - pad, row.bottom}, m_itemFont.get(),
                 kItemText, DT_LEFT);
        // Drawn over the row's last pixel line, from the text rather than the badge to the right
        // edge.
        FillSolid(dc, {textLeft, row.bottom - 1, client.right, row.bottom}, kRule);
        top = row.bottom;
    }
    // No row has moved top, so the note stands where the first item would be, two rows high.
    if (m_items.empty())
        DrawLine(dc, L"No items are shown.", {pad, top, client.right - pad, top + rowHeight * 2},
                 m_noteFont.get(), kNoteText, DT_CENTER);
}
