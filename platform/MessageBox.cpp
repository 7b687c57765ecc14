#include "platform/MessageBox.h"

#include "platform/Metrics.h"
#include "platform/StableOrder.h"

#include <algorithm>
#include <vector>

namespace {

// The system's message box: its text control and the icon beside it.
constexpr int kTextControlId = 0xFFFF;
constexpr int kIconControlId = 0x0440;
// Lengths of the fitted box at 96 dots per inch: its edge and the room
// between two buttons.
constexpr int kEdgeAt96Dpi = 7;
constexpr int kButtonGapAt96Dpi = 6;

// The box that the current thread's AfxMessageBox is about to show, until it
// has been fitted.
thread_local HHOOK t_fitHook = nullptr;

RECT ChildRect(HWND box, HWND child)
{
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

std::wstring TextOf(HWND text)
{
    std::wstring buffer(static_cast<size_t>(::GetWindowTextLengthW(text)) + 1, L'\0');
    buffer.resize(static_cast<size_t>(
        ::GetWindowTextW(text, buffer.data(), static_cast<int>(buffer.size()))));
    return buffer;
}

// The size that the text control's text takes when it wraps at width, as
// the control draws it.
SIZE WrappedTextSize(HWND text, int width)
{
    const std::wstring content = TextOf(text);
    UINT format = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT;
    if (::GetWindowLongW(text, GWL_STYLE) & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    RECT rect{0, 0, width, 0};
    const HDC dc = ::GetDC(text);
    const HGDIOBJ font =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(text, WM_GETFONT, 0, 0)));
    ::DrawTextW(dc, content.c_str(), static_cast<int>(content.size()), &rect, format);
    ::SelectObject(dc, font);
    ::ReleaseDC(text, dc);
    return {rect.right, rect.bottom};
}

// The widest run of the text control's text between blanks and line ends:
// a word, or a web address, which a line must hold whole.
int WidestWord(HWND text)
{
    const std::wstring content = TextOf(text);
    const HDC dc = ::GetDC(text);
    const HGDIOBJ font =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(text, WM_GETFONT, 0, 0)));
    int widest = 0;
    size_t start = 0;
    while (start < content.size()) {
        const size_t end = std::min(content.find_first_of(L" \t\r\n", start), content.size());
        SIZE size{};
        if (end > start &&
            ::GetTextExtentPoint32W(dc, content.c_str() + start, static_cast<int>(end - start), &size))
            widest = std::max<int>(widest, size.cx);
        start = end + 1;
    }
    ::SelectObject(dc, font);
    ::ReleaseDC(text, dc);
    return widest;
}

std::vector<HWND> ButtonsOf(HWND box)
{
    std::vector<HWND> buttons;
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = L"";
        ::GetClassNameW(child, className, 16);
        if (::lstrcmpiW(className, L"Button") == 0)
            buttons.push_back(child);
    }
    StableSort(buttons, [box](HWND a, HWND b) { return ChildRect(box, a).left < ChildRect(box, b).left; });
    return buttons;
}

// The device's message box is at most as wide as the work area and wraps its
// text between words. The system's box here measures its width against the
// whole screen, and breaks a word that is wider than its text (a web
// address, after "https://"): a box that does not fit, or whose text would
// break a word, is laid out again. It is widened for its widest word, as far
// as the work area allows; where that word still does not fit beside the
// icon, the text goes below the icon, across the box. Its text is wrapped
// and its buttons closer together or narrower where the row would not fit.
// Only a word wider than the whole work area is broken, at the edge. Every
// box ends inside the work area.
void FitToWorkArea(HWND box)
{
    const HWND text = ::GetDlgItem(box, kTextControlId);
    const std::vector<HWND> buttons = ButtonsOf(box);
    if (!text || buttons.empty())
        return;
    ::SetWindowLongW(text, GWL_STYLE, ::GetWindowLongW(text, GWL_STYLE) | SS_EDITCONTROL);

    const RECT area = WorkAreaOf(box);
    RECT window{}, client{};
    ::GetWindowRect(box, &window);
    ::GetClientRect(box, &client);
    const int frameX = Width(window) - client.right;
    const int frameY = Height(window) - client.bottom;
    const RECT textRect = ChildRect(box, text);
    const SIZE shown = WrappedTextSize(text, Width(textRect));
    const int widestWord = WidestWord(text);
    const bool fits = Width(window) <= Width(area) && Height(window) <= Height(area) &&
                      shown.cx <= Width(textRect) && shown.cy <= Height(textRect) &&
                      widestWord <= Width(textRect);

    if (!fits) {
        const int edge = ScaleToScreen(kEdgeAt96Dpi);
        const int rightMargin = std::max<int>(client.right - textRect.right, edge);
        const int clientWidth =
            std::min<int>(std::max<int>(client.right, textRect.left + widestWord + rightMargin),
                          Width(area) - frameX);
        const HWND icon = ::GetDlgItem(box, kIconControlId);
        const bool hasIcon = icon && ::SendMessageW(icon, STM_GETICON, 0, 0) != 0;
        const RECT iconRect = hasIcon ? ChildRect(box, icon) : RECT{};
        // Below the icon the text keeps the box's edge on either side.
        const bool belowIcon = hasIcon && textRect.left + widestWord + rightMargin > clientWidth;
        const int textLeft = belowIcon ? std::min<int>(iconRect.left, edge) : textRect.left;
        const int textRight = belowIcon ? edge : rightMargin;
        const int textWidth = std::max<int>(1, clientWidth - textLeft - textRight);
        const SIZE wrapped = WrappedTextSize(text, textWidth);

        int textTop = textRect.top;
        if (belowIcon)
            textTop = iconRect.bottom + edge;
        else if (wrapped.cy > Height(textRect) && hasIcon)
            textTop = std::min<int>(textRect.top, iconRect.top);
        ::SetWindowPos(text, nullptr, textLeft, textTop, textWidth, wrapped.cy,
                       SWP_NOZORDER | SWP_NOACTIVATE);

        const RECT first = ChildRect(box, buttons.front());
        const int contentBottomBefore = std::max<int>(textRect.bottom, hasIcon ? iconRect.bottom : 0);
        const int gapAbove = std::max(edge, static_cast<int>(first.top) - contentBottomBefore);
        const int bottomMargin = std::max<int>(edge, client.bottom - first.bottom);
        const int count = static_cast<int>(buttons.size());
        int gap = count > 1 ? ChildRect(box, buttons[1]).left - first.right : 0;
        int buttonWidth = Width(first);
        if (count * buttonWidth + (count - 1) * gap > clientWidth - 2 * edge) {
            gap = std::min(gap, ScaleToScreen(kButtonGapAt96Dpi));
            buttonWidth = std::min(buttonWidth, (clientWidth - 2 * edge - (count - 1) * gap) / count);
        }
        const int rowWidth = count * buttonWidth + (count - 1) * gap;
        const int buttonTop =
            std::max<int>(textTop + wrapped.cy, hasIcon ? iconRect.bottom : 0) + gapAbove;
        int left = (clientWidth - rowWidth) / 2;
        for (const HWND button : buttons) {
            ::SetWindowPos(button, nullptr, left, buttonTop, buttonWidth, Height(first),
                           SWP_NOZORDER | SWP_NOACTIVATE);
            left += buttonWidth + gap;
        }
        window.right = window.left + clientWidth + frameX;
        window.bottom = window.top + buttonTop + Height(first) + bottomMargin + frameY;
    }

    // Centred on the work area, and inside it.
    const int width = std::min(Width(window), Width(area));
    const int height = std::min(Height(window), Height(area));
    const int x = area.left + (Width(area) - width) / 2;
    const int y = area.top + (Height(area) - height) / 2;
    ::SetWindowPos(box, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The box is fitted once its own initialisation has laid it out, before it
// shows. Like every call, the box's initialisation goes on to the hooks that
// the thread set before this one.
LRESULT CALLBACK FitBoxHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_INITDIALOG && t_fitHook) {
        const HHOOK hook = t_fitHook;
        t_fitHook = nullptr;
        // A box that could not be fitted (out of memory) shows as the system
        // laid it out; nothing unwinds into the system's code.
        try {
            FitToWorkArea(call->hwnd);
        } catch (...) {
        }
        const LRESULT next = ::CallNextHookEx(hook, code, wParam, lParam);
        ::UnhookWindowsHookEx(hook);
        return next;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// In UTF-8, as a terminal shows it, a piece at a time: a piece never ends
// between the two halves of a character.
void WriteToErrorOutput(const std::wstring& text)
{
    const HANDLE output = ::GetStdHandle(STD_ERROR_HANDLE);
    if (!output || output == INVALID_HANDLE_VALUE)
        return;
    constexpr size_t kPiece = 128;
    char utf8[kPiece * 3];
    for (size_t at = 0; at < text.size();) {
        size_t length = std::min(kPiece, text.size() - at);
        if (at + length < text.size() && IS_HIGH_SURROGATE(text[at + length - 1]))
            --length;
        const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data() + at,
                                                static_cast<int>(length), utf8, sizeof utf8,
                                                nullptr, nullptr);
        DWORD written = 0;
        if (bytes <= 0 || !::WriteFile(output, utf8, static_cast<DWORD>(bytes), &written, nullptr))
            return;
        at += length;
    }
}

} // namespace

int AfxMessageBox(const std::wstring& text, UINT type)
{
    t_fitHook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, FitBoxHook, nullptr, ::GetCurrentThreadId());
    const int answer = ::MessageBoxW(::GetActiveWindow(), text.c_str(), L"Pivora", type);
    if (const HHOOK hook = t_fitHook) {
        t_fitHook = nullptr;
        ::UnhookWindowsHookEx(hook);
    }
    // A box that could not be made answers 0, or -1 where its dialog could not.
    if (answer > 0)
        return answer;
    WriteToErrorOutput(L"Pivora: " + text + L"\n");
    return 0;
}
