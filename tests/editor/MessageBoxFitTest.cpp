// Every message box that Pivora shows, on a work area of a device's screen
// (QVGA at 96 dots per inch, VGA at 192): the whole box inside the work area,
// its whole text shown in its text control, wrapped where needed, and its
// buttons inside it, side by side below the text. The work area belongs to
// the whole Wine session, so these tests run alone and put it back.

#include "tests/editor/SettingsSession.h"

#include "engine/TodayItems.h"
#include "platform/MessageBox.h"
#include "res/resource.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

// What a user would see wrong with the box (ExpectMessageBoxFits); lines
// break between words: every word fits a line whole.
void ExpectFits(HWND box, const RECT& area, const std::wstring& text)
{
    ExpectMessageBoxFits(box, area, text);
    const HWND label = ::GetDlgItem(box, 0xFFFF);
    ASSERT_NE(label, nullptr);
    RECT labelClient{};
    ::GetClientRect(label, &labelClient);
    for (const auto& [word, width] : WordWidths(label, text))
        EXPECT_LE(width, labelClient.right)
            << "a line breaks inside \"" << std::string(word.begin(), word.end()) << "\"";
}

// The outcomes and the question, as the layer shows them for the program.
TEST(MessageBoxFitTest, EveryBoxOfTheProgramFitsTheDevicesWorkArea)
{
    const WorkAreaChange device(DeviceScreenArea());
    // The longest names that an item can have, more than the box names.
    const std::wstring longestRefused =
        RefusedItemsText(std::vector<TodayItemName>(12, std::wstring(255, L'a')));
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
         L"Save your changes over them? No shows them as stored, without your changes to them.",
         MB_YESNOCANCEL},
        {L"Profile 2 cannot be read. Nothing was changed.", MB_OK},
        {longestRefused.c_str(), MB_OK},
    };
    for (const auto& shown : boxes) {
        SCOPED_TRACE(shown.text);
        int answer = 0;
        UiThread ui([&] { answer = AfxMessageBox(shown.text, shown.type); });
        const HWND box = WaitForMessageBox(ui.Id());
        ASSERT_NE(box, nullptr) << "no box";
        ExpectFits(box, DeviceScreenArea(), shown.text);
        if (shown.lines) {
            EXPECT_EQ(DrawnLines(::GetDlgItem(box, 0xFFFF)), shown.lines);
        }
        PressMessageBoxButton(box, shown.type == MB_YESNOCANCEL ? IDCANCEL : IDOK);
        ui.Join();
        EXPECT_EQ(answer, shown.type == MB_YESNOCANCEL ? IDCANCEL : IDOK)
            << "the box's answer was not handed back";
    }
}

// Ten of the longest names that an item can have, of the widest letter: the
// box still lies inside the work area, its button too, however the names wrap.
TEST(MessageBoxFitTest, TheWidestRefusedNamesFitTheDevicesWorkArea)
{
    const WorkAreaChange device(DeviceScreenArea());
    const std::wstring text =
        RefusedItemsText(std::vector<TodayItemName>(12, std::wstring(255, L'W')));
    UiThread ui([&] { AfxMessageBox(text, MB_OK); });
    const HWND box = WaitForMessageBox(ui.Id());
    ASSERT_NE(box, nullptr) << "no box";
    ExpectMessageBoxFits(box, DeviceScreenArea(), text);
    PressMessageBoxButton(box, IDOK);
}

// The About box as Settings shows it from its menu: three lines, the
// address whole on the last.
TEST(MessageBoxFitTest, AboutFromSettingsFitsTheDevicesWorkArea)
{
    const WorkAreaChange device(DeviceScreenArea());
    RegistrySandbox registry;
    AddTodayItem(L"Calendar");
    SettingsSession session;
    ASSERT_TRUE(session.Open());
    session.PostCommand(ID_ABOUT);
    const HWND box = WaitForMessageBox(session.ThreadId());
    ASSERT_NE(box, nullptr);
    ExpectFits(box, DeviceScreenArea(),
               L"Pivora Version 0.2\nDeveloped by Quenlor\nhttps://www.quenlor.example/pivora");
    EXPECT_EQ(DrawnLines(::GetDlgItem(box, 0xFFFF)), 3) << "the address does not keep a line of its own";
    CloseMessageBox(box);
}

} // namespace
