// The full-screen dialog's menu bar with the layer alone: its size on the
// screen of this run, its buttons from a menu-bar resource and from the
// device's insert message, and what a tap on each sends to the dialog.

#include "LayerTestResources.h"

#include "platform/Dialog.h"
#include "platform/MenuBar.h"
#include "platform/MessageBox.h"
#include "platform/Metrics.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The test dialog with a menu bar: "Menu" from the resource, then "Close"
// by the device's insert message.
class MenuBarDialog : public CDialog {
public:
    MenuBarDialog() : CDialog(IDD_LAYER_TEST) {}

    std::atomic<bool> m_loaded{false};
    std::atomic<int> m_chosen{0};
    // Whether "First" shows a message box, a modal child of the dialog.
    bool m_boxOnFirst = false;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_loaded = MenuBar().LoadMenuBar(IDR_LAYER_MENUBAR, kNoMenuBarBitmap);
        TBBUTTON close{};
        close.iBitmap = I_IMAGENONE;
        close.idCommand = IDCANCEL;
        close.fsState = TBSTATE_ENABLED;
        close.fsStyle = TBSTYLE_AUTOSIZE;
        close.iString = reinterpret_cast<INT_PTR>(L"Close");
        ::SendMessageW(MenuBar().GetSafeHwnd(), kDeviceInsertButton, 1,
                       reinterpret_cast<LPARAM>(&close));
        return TRUE;
    }
    std::span<const MessageMapEntry> GetMessageMap() const override
    {
        static constexpr MessageMapEntry map[] = {
            OnCommand<&MenuBarDialog::OnFirst>(0, ID_LAYER_FIRST),
            OnCommand<&MenuBarDialog::OnSecond>(0, ID_LAYER_SECOND),
        };
        return map;
    }

private:
    void OnFirst()
    {
        m_chosen = ID_LAYER_FIRST;
        if (m_boxOnFirst)
            AfxMessageBox(L"A modal child", MB_OK);
    }
    void OnSecond() { m_chosen = ID_LAYER_SECOND; }
};


// The bar's toolbar: the one child of the bar's window.
HWND ToolbarOf(const CDialog& dialog)
{
    return ::GetWindow(const_cast<CDialog&>(dialog).MenuBar().GetSafeHwnd(), GW_CHILD);
}

// Runs the dialog on a thread of its own and hands it to act once it shows;
// answers how its run ended, or -2 when act left it running.
INT_PTR RunShown(MenuBarDialog& dialog, const std::function<void(DWORD thread)>& act)
{
    std::atomic<INT_PTR> result{-2};
    std::atomic<bool> ended{false};
    UiThread ui([&] {
        result = dialog.DoModal();
        ended = true;
    });
    if (WaitForVisible(&dialog.m_hWnd))
        act(ui.Id());
    else
        ADD_FAILURE() << "the dialog did not show";
    if (!WaitUntil([&] { return ended.load(); }, 2000)) {
        dialog.EndDialog(-2);
        ui.Join();
        return -2;
    }
    ui.Join();
    return result;
}

// The device's menu bar: 26 pixels high on a QVGA screen, 52 on a VGA one,
// with each of its buttons whole inside it and each caption whole on its button.
TEST(MenuBar, IsAsHighAsTheDevicesWithWholeButtonsInside)
{
    const std::map<int, int> barHeights = {{96, 26}, {192, 52}};
    ASSERT_EQ(ScreenDpi(), ExpectedScreenDpi()) << "the screen this run was started for";
    ASSERT_TRUE(barHeights.contains(ScreenDpi()));

    MenuBarDialog dialog;
    RunShown(dialog, [&](DWORD) {
        EXPECT_TRUE(dialog.m_loaded);
        const HWND barWindow = dialog.MenuBar().GetSafeHwnd();
        const RECT bar = WindowRect(barWindow);
        EXPECT_EQ(bar.bottom - bar.top, barHeights.at(ScreenDpi()));

        const HWND toolbar = ToolbarOf(dialog);
        ASSERT_NE(toolbar, nullptr);
        const RECT inside = ScreenClientRect(barWindow);
        EXPECT_PRED_FORMAT2(IsInside, WindowRect(toolbar), inside);
        ASSERT_EQ(::SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0), 2);
        const HDC dc = ::GetDC(toolbar);
        const HGDIOBJ font = ::SelectObject(
            dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(toolbar, WM_GETFONT, 0, 0)));
        for (int position = 0; position < 2; ++position) {
            SCOPED_TRACE("position " + std::to_string(position));
            RECT button{};
            ASSERT_TRUE(::SendMessageW(toolbar, TB_GETITEMRECT, position,
                                       reinterpret_cast<LPARAM>(&button)));
            ::MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&button), 2);
            EXPECT_PRED_FORMAT2(IsInside, button, inside);

            TBBUTTON shown{};
            ::SendMessageW(toolbar, TB_GETBUTTON, position, reinterpret_cast<LPARAM>(&shown));
            wchar_t text[64] = L"";
            ::SendMessageW(toolbar, TB_GETBUTTONTEXTW, shown.idCommand,
                           reinterpret_cast<LPARAM>(text));
            SIZE caption{};
            ::GetTextExtentPoint32W(dc, text, lstrlenW(text), &caption);
            EXPECT_GE(button.right - button.left, caption.cx);
            EXPECT_GE(button.bottom - button.top, caption.cy);
        }
        ::SelectObject(dc, font);
        ::ReleaseDC(toolbar, dc);
        dialog.EndDialog(IDCANCEL);
    });
}

// The resource's drop-down button and the inserted plain one, in their order,
// with their captions, styles and commands; no images.
TEST(MenuBar, HoldsTheResourcesButtonsThenTheInsertedOnes)
{
    MenuBarDialog dialog;
    RunShown(dialog, [&](DWORD) {
        const HWND toolbar = ToolbarOf(dialog);
        ASSERT_NE(toolbar, nullptr);
        ExpectToolbarButtons(toolbar, {
            {L"Menu", ID_LAYER_MENU, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE},
            {L"Close", IDCANCEL, TBSTYLE_AUTOSIZE},
        });
        dialog.EndDialog(IDCANCEL);
    });
}

// A tap on the drop-down opens its pop-up, and the item chosen there reaches
// the dialog as its command; a tap on the plain button sends its command,
// which here ends the run. PressButton does as a tap does.
TEST(MenuBar, ATapSendsTheButtonsCommandOrTheDropDownsChosenItem)
{
    const struct {
        const char* what;
        bool byPress;
    } cases[] = {
        {"taps", false},
        {"PressButton", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MenuBarDialog dialog;
        const INT_PTR result = RunShown(dialog, [&](DWORD thread) {
            const HWND toolbar = ToolbarOf(dialog);
            HWND popup = nullptr;
            if (c.byPress) {
                dialog.MenuBar().PressButton(ID_LAYER_MENU);
                WaitUntil([&] { return (popup = FindThreadWindow(thread, L"#32768")) != nullptr; });
                if (popup)
                    ::SendMessageW(popup, WM_NULL, 0, 0);
            } else {
                popup = OpenToolbarDropDown(toolbar, ID_LAYER_MENU);
            }
            ASSERT_NE(popup, nullptr) << "the drop-down opened no menu";
            EXPECT_EQ(PopupMenuItems(popup), (std::vector<std::wstring>{L"First", L"Second"}));
            ChoosePopupMenuItem(popup, ID_LAYER_SECOND);
            EXPECT_TRUE(WaitUntil([&] { return dialog.m_chosen.load() == ID_LAYER_SECOND; }))
                << "the chosen item did not reach the dialog";
            if (c.byPress)
                dialog.MenuBar().PressButton(IDCANCEL);
            else
                TapToolbarButton(toolbar, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL) << "Close did not end the run";
    }
}

// While a modal child of the dialog is up (a message box), a real tap on
// the bar opens nothing and sends nothing, as on a disabled window; once the
// child has closed, the bar works again. Real taps reach whatever window is
// on top: these tests run alone.
TEST(MenuBar, TakesNoTapWhileAModalChildIsUpAndWorksAfterIt)
{
    MenuBarDialog dialog;
    dialog.m_boxOnFirst = true;
    const INT_PTR result = RunShown(dialog, [&](DWORD thread) {
        ASSERT_TRUE(ComesToTheFront(dialog.m_hWnd));
        std::optional<QueuedCommandCount> commands(std::in_place, dialog.m_hWnd, thread);
        ASSERT_TRUE(commands->IsCounting());
        ::PostMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_LAYER_FIRST, 0), 0);
        const HWND box = WaitForMessageBox(thread);
        ASSERT_NE(box, nullptr);
        commands->Reset();

        const HWND toolbar = ToolbarOf(dialog);
        for (int button : {ID_LAYER_MENU, IDCANCEL}) {
            ASSERT_TRUE(TapScreen(ToolbarButtonOnScreen(toolbar, button)));
            ::SendMessageW(dialog.MenuBar().GetSafeHwnd(), WM_NULL, 0, 0);
            ::Sleep(150);
            ::SendMessageW(box, WM_NULL, 0, 0);
            EXPECT_EQ(FindThreadWindow(thread, L"#32768"), nullptr)
                << "a tap on button " << button << " opened a menu";
        }
        EXPECT_EQ(commands->Count(), 0) << "commands that reached the dialog";
        EXPECT_TRUE(::IsWindowVisible(box));

        CloseMessageBox(box);
        ASSERT_TRUE(WaitUntil([box] { return !::IsWindow(box); }));
        commands.reset();
        ASSERT_TRUE(TapScreen(ToolbarButtonOnScreen(toolbar, IDCANCEL)));
    });
    EXPECT_EQ(result, IDCANCEL) << "a tap on Close after the child did not end the run";
}

// A resource that is missing, or a bar without a window, loads nothing.
TEST(MenuBar, LoadsNothingWithoutItsResourceOrAWindow)
{
    CMenuBar withoutWindow;
    EXPECT_FALSE(withoutWindow.LoadMenuBar(IDR_LAYER_MENUBAR, kNoMenuBarBitmap));
    EXPECT_EQ(withoutWindow.Height(), 0);

    MenuBarDialog dialog;
    RunShown(dialog, [&](DWORD) {
        EXPECT_FALSE(dialog.MenuBar().LoadMenuBar(IDD_LAYER_TEST + 50, kNoMenuBarBitmap));
        EXPECT_EQ(::SendMessageW(ToolbarOf(dialog), TB_BUTTONCOUNT, 0, 0), 2)
            << "a failed load changed the bar";
        dialog.EndDialog(IDCANCEL);
    });
}

} // namespace
