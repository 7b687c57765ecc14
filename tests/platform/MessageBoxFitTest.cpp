// The layer's message box on a work area of a device's screen (QVGA at 96
// dots per inch, VGA at 192), whatever its text and buttons: the whole box
// inside the work area, its whole text shown, wrapped where needed, and its
// buttons inside it, side by side below the text. The work area belongs to
// the whole Wine session, so these tests run alone and put it back.

#include "platform/MessageBox.h"

#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageBoxFit, EveryShapeOfBoxFitsTheDevicesWorkArea)
{
    const WorkAreaChange device(DeviceScreenArea());
    ASSERT_TRUE(device.Changed());
    const std::wstring manyWords = [] {
        std::wstring text;
        for (int word = 0; word < 30; ++word)
            text += L"word" + std::to_wstring(word) + L" ";
        return text + L"end.";
    }();
    const struct {
        const char* what;
        std::wstring text;
        UINT type;
        int answer;
    } boxes[] = {
        {"a short text", L"Done.", MB_OK, IDOK},
        {"a word wider than the screen", L"http://" + std::wstring(120, L'w') + L".example",
         MB_OK, IDOK},
        {"many lines beside an icon", L"One\nTwo\nThree\nFour\nFive\nSix\nSeven\nEight",
         MB_ICONINFORMATION, IDOK},
        {"a long text beside an icon", manyWords, MB_ICONINFORMATION, IDOK},
        {"a question with three buttons", manyWords + L"?", MB_YESNOCANCEL, IDCANCEL},
    };
    for (const auto& shown : boxes) {
        SCOPED_TRACE(shown.what);
        int answer = 0;
        UiThread ui([&] { answer = AfxMessageBox(shown.text, shown.type); });
        const HWND box = WaitForMessageBox(ui.Id());
        ASSERT_NE(box, nullptr) << "no box";
        ExpectMessageBoxFits(box, DeviceScreenArea(), shown.text);
        PressMessageBoxButton(box, shown.answer);
        ui.Join();
        EXPECT_EQ(answer, shown.answer) << "the box's answer was not handed back";
    }
}

} // namespace
