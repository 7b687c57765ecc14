// Every message box that Pivora shows, on a work area of a device's screen
// (QVGA at 96 dots per inch, VGA at 192): the whole box inside the work area,
// its whole text shown in its text control, wrapped where needed, and its
// buttons inside it, side by side below the text. The work area belongs to
// the whole Wine session, so these tests run alone and put it back.

#include "tests/editor/SettingsSession.h"

#include "platform/MessageBox.h"
#include "res/resource.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The device's screen: 240x320 points, its menu bar's height left out.
class DeviceWorkArea {
public:
    DeviceWorkArea()
    {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &m_previous, 0);
        const int scale = ExpectedScreenDpi() / 96;
        m_area = {0, 0, 240 * scale, 320 * scale};
        ::SystemParametersInfoW(SPI_SETWORKAREA, 0, &m_area, SPIF_SENDCHANGE);
    }
    ~DeviceWorkArea() { ::SystemParametersInfoW(SPI_SETWORKAREA, 0, &m_previous, SPIF_SENDCHANGE); }
    DeviceWorkArea(const DeviceWorkArea&) = delete;
    DeviceWorkArea& operator=(const DeviceWorkArea&) = delete;

    const RECT& Area() const { return m_area; }

private:
    RECT m_previous{};
    RECT m_area{};
};

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

RECT ChildRect(HWND box, HWND child)
{
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The text's size as its control draws it, wrapped at the control's width.
SIZE DrawnTextSize(HWND text)
{
    const std::wstring content = CWnd(text).GetWindowText();
    RECT rect{};
    ::GetClientRect(text, &rect);
    UINT format = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK | DT_CALCRECT;
    const LONG style = ::GetWindowLongW(text, GWL_STYLE);
    if (style & SS_EDITCONTROL)
        format |= DT_EDITCONTROL;
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    const HDC dc = ::GetDC(text);
    const HGDIOBJ font =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(text, WM_GETFONT, 0, 0)));
    ::DrawTextW(dc, content.c_str(), -1, &rect, format);
    ::SelectObject(dc, font);
    ::ReleaseDC(text, dc);
    return {rect.right, rect.bottom};
}

// The widths of the text's words (its runs between blanks and line ends),
// in the control's font.
std::vector<std::pair<std::wstring, int>> WordWidths(HWND label, const std::wstring& text)
{
    std::vector<std::pair<std::wstring, int>> words;
    const HDC dc = ::GetDC(label);
    const HGDIOBJ font =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find_first_of(L" \n", start), text.size());
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text.c_str() + start, static_cast<int>(end - start), &size);
        if (end > start)
            words.push_back({text.substr(start, end - start), size.cx});
        start = end + 1;
    }
    ::SelectObject(dc, font);
    ::ReleaseDC(label, dc);
    return words;
}

// The lines that the text control draws its text in.
int DrawnLines(HWND label)
{
    TEXTMETRICW metrics{};
    const HDC dc = ::GetDC(label);
    const HGDIOBJ font =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, font);
    ::ReleaseDC(label, dc);
    return DrawnTextSize(label).cy / metrics.tmHeight;
}

// What a user would see wrong with the box; nothing when it fits. Lines
// break between words: every word fits a line whole.
void ExpectFits(HWND box, const RECT& area, const std::wstring& text)
{
    RECT window{}, client{};
    ::GetWindowRect(box, &window);
    ::GetClientRect(box, &client);
    EXPECT_TRUE(Inside(window, area)) << "the box lies at " << window.left << "," << window.top
                                      << " to " << window.right << "," << window.bottom;
    const HWND label = ::GetDlgItem(box, 0xFFFF);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(MessageBoxText(box), text);
    const RECT labelRect = ChildRect(box, label);
    EXPECT_TRUE(Inside(labelRect, client)) << "the text lies outside the box";
    RECT labelClient{};
    ::GetClientRect(label, &labelClient);
    const SIZE drawn = DrawnTextSize(label);
    EXPECT_LE(drawn.cx, labelClient.right) << "the text is cut at the right";
    EXPECT_LE(drawn.cy, labelClient.bottom) << "the text is cut at the bottom";
    for (const auto& [word, width] : WordWidths(label, text))
        EXPECT_LE(width, labelClient.right) << "a line breaks inside \"" << std::string(word.begin(), word.end()) << "\"";

    std::vector<RECT> buttons;
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = L"";
        ::GetClassNameW(child, className, 16);
        if (std::wstring(className) == L"Button")
            buttons.push_back(ChildRect(box, child));
    }
    ASSERT_FALSE(buttons.empty());
    for (size_t at = 0; at < buttons.size(); ++at) {
        EXPECT_TRUE(Inside(buttons[at], client)) << "button " << at << " lies outside the box";
        EXPECT_GE(buttons[at].top, labelRect.bottom) << "button " << at << " covers the text";
        for (size_t other = at + 1; other < buttons.size(); ++other) {
            RECT overlap{};
            EXPECT_FALSE(::IntersectRect(&overlap, &buttons[at], &buttons[other]))
                << "buttons " << at << " and " << other << " overlap";
        }
    }
}

// The outcomes and the question, as the layer shows them for the program.
TEST(MessageBoxFitTest, EveryBoxOfTheProgramFitsTheDevicesWorkArea)
{
    const DeviceWorkArea device;
    const struct {
        const wchar_t* text;
        UINT type;
        int lines = 0;  // 0: as many as the box needs
    } boxes[] = {
        {L"Pivora Version 0.2\nDeveloped by Quenlor\nhttps://www.quenlor.example/pivora",
         MB_ICONINFORMATION, 3},
        {L"Profiles have been saved", MB_ICONINFORMATION},
        {L"Error saving profiles.", MB_OK},
        {L"Shortcut created successfully.", MB_ICONINFORMATION},
        {L"Error creating shortcut.", MB_OK},
        {L"Unable to find Start Menu folder", MB_OK},
        {L"Save changes to the profiles?", MB_YESNOCANCEL},
        {L"These Today items could not be changed: Calendar, Tasks, Messaging, Date, Pocket "
         L"Streets Today Plugin, Weather Forecast, Battery Status, Owner Information, "
         L"Appointments This Week, Unread Messages and 12 more.",
         MB_OK},
        {L"Profiles 1, 2 and 3 were changed by another program after Settings read them.\n\n"
         L"Save your profiles over them? No shows the stored profiles, without your changes.",
         MB_YESNOCANCEL},
        {L"Profile 2 cannot be read. Nothing was changed.", MB_OK},
    };
    for (const auto& shown : boxes) {
        SCOPED_TRACE(shown.text);
        int answer = 0;
        UiThread ui([&] { answer = AfxMessageBox(shown.text, shown.type); });
        const HWND box = WaitForMessageBox(ui.Id());
        ASSERT_NE(box, nullptr) << "no box";
        ExpectFits(box, device.Area(), shown.text);
        if (shown.lines) {
            EXPECT_EQ(DrawnLines(::GetDlgItem(box, 0xFFFF)), shown.lines);
        }
        PressMessageBoxButton(box, shown.type == MB_YESNOCANCEL ? IDCANCEL : IDOK);
        ui.Join();
        EXPECT_EQ(answer, shown.type == MB_YESNOCANCEL ? IDCANCEL : IDOK)
            << "the box's answer was not handed back";
    }
}

// The About box as Settings shows it from its menu: three lines, the
// address whole on the last.
TEST(MessageBoxFitTest, AboutFromSettingsFitsTheDevicesWorkArea)
{
    const DeviceWorkArea device;
    RegistrySandbox registry;
    AddTodayItem(L"Calendar");
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    session.PostCommand(ID_ABOUT);
    const HWND box = WaitForMessageBox(session.ThreadId());
    ASSERT_NE(box, nullptr);
    ExpectFits(box, device.Area(),
               L"Pivora Version 0.2\nDeveloped by Quenlor\nhttps://www.quenlor.example/pivora");
    EXPECT_EQ(DrawnLines(::GetDlgItem(box, 0xFFFF)), 3) << "the address does not keep a line of its own";
    CloseMessageBox(box);
}

} // namespace
