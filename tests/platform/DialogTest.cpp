// CDialog's routing of commands 1 and 2, on a real dialog run modally.

#include "LayerTestResources.h"

#include "platform/Dialog.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// What the run answers when the command under test did not end it.
constexpr int kEndedByTheTest = 77;

// Runs the test dialog on a thread of its own; act gets its window once it
// shows. Answers how the run ended.
INT_PTR RunTestDialog(const std::function<void(HWND)>& act)
{
    CDialog dialog(IDD_LAYER_TEST);
    dialog.m_bFullScreen = false;
    std::atomic<INT_PTR> result{-1};
    UiThread ui([&] { result = dialog.DoModal(); });
    HWND shown = WaitForVisible(&dialog.m_hWnd);
    EXPECT_NE(shown, nullptr) << "the dialog did not show";
    if (shown) {
        act(shown);
        // Posted after whatever act sent had been handled: ends a run that is
        // still going, and goes nowhere once the window has gone.
        ::PostMessageW(shown, CDialog::kEndDialogMessage, kEndedByTheTest, 0);
    }
    ui.Join();
    return result;
}

// Only a click (notification 0), a menu item or an accelerator key is the
// default OK or Cancel. Every other notification of controls 1 and 2 leaves
// the run alone.
TEST(DialogTest, OnlyNotificationZeroIsTheDefaultOkOrCancel)
{
    const struct {
        const char* what;
        int id;
        WORD code;
        bool fromControl;
        INT_PTR result;
    } cases[] = {
        {"a click on OK", IDOK, BN_CLICKED, true, IDOK},
        {"a double click on OK", IDOK, BN_DOUBLECLICKED, true, kEndedByTheTest},
        {"OK taking the focus", IDOK, BN_SETFOCUS, true, kEndedByTheTest},
        {"OK losing the focus", IDOK, BN_KILLFOCUS, true, kEndedByTheTest},
        {"a tap on the Close icon", IDCANCEL, STN_CLICKED, true, IDCANCEL},
        {"a double tap on the Close icon", IDCANCEL, STN_DBLCLK, true, kEndedByTheTest},
        {"the Close icon enabled", IDCANCEL, STN_ENABLE, true, kEndedByTheTest},
        {"the Close icon disabled", IDCANCEL, STN_DISABLE, true, kEndedByTheTest},
        {"a menu item OK", IDOK, 0, false, IDOK},
        {"an accelerator key for Cancel", IDCANCEL, 1, false, IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const INT_PTR result = RunTestDialog([&c](HWND dialog) {
            const LPARAM control =
                c.fromControl ? reinterpret_cast<LPARAM>(::GetDlgItem(dialog, c.id)) : 0;
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(c.id, c.code), control);
        });
        EXPECT_EQ(result, c.result);
    }
}

// The Close icon's own notifications, as the control makes them from the
// stylus: a tap is a Cancel, the second tap of a double tap is not.
TEST(DialogTest, TheCloseIconsDoubleTapIsNoCancel)
{
    const struct {
        const char* what;
        UINT message;
        INT_PTR result;
    } cases[] = {
        {"a tap", WM_LBUTTONDOWN, IDCANCEL},
        {"the second tap of a double tap", WM_LBUTTONDBLCLK, kEndedByTheTest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const INT_PTR result = RunTestDialog([&c](HWND dialog) {
            const HWND icon = ::GetDlgItem(dialog, IDCANCEL);
            ::SendMessageW(icon, c.message, MK_LBUTTON, MAKELPARAM(2, 2));
            ::SendMessageW(icon, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        });
        EXPECT_EQ(result, c.result);
    }
}

} // namespace
