#pragma once
// The full-screen dialog's menu bar: a strip of buttons along the bottom of
// the screen, in a window of its own that its dialog owns.
//
// The bar is as high as the device's at this screen's dots per inch. It
// takes no tap while its dialog is disabled (a modal child of the dialog is
// up), as a disabled window would; its dialog enables and disables it along
// with itself.
//
// Every command of the bar reaches the dialog as WM_COMMAND with notification
// code 0 and lParam 0, posted, so that the bar has finished with the tap when
// the dialog acts on it: a tap on a plain button sends the button's command,
// a tap on a drop-down button opens its pop-up menu and sends the chosen item.

#include "platform/Handle.h"

#include <windows.h>

#include <commctrl.h>

#include <vector>

// TB_INSERTBUTTON as the device numbers it (WM_USER + 21), sent to the menu
// bar's window: wParam the position, lParam a TBBUTTON whose iString is a
// wide string's address or a string index. Win32 gives this number to
// TB_INSERTBUTTONA; the menu bar inserts the button as TB_INSERTBUTTONW.
constexpr UINT kDeviceInsertButton = 0x0415;

// The bitmap argument of LoadMenuBar that names no bitmap.
constexpr UINT kNoMenuBarBitmap = 0xFFFF;

class CMenuBar {
public:
    CMenuBar() = default;
    CMenuBar(const CMenuBar&) = delete;
    CMenuBar& operator=(const CMenuBar&) = delete;

    // Creates the empty bar along the bottom edge of area, owned by dialog;
    // the bar goes when its dialog's window is destroyed.
    bool Create(HWND dialog, const RECT& area);
    // The bar's height in pixels; 0 without a window.
    int Height() const;
    // Puts the bar along the bottom edge of area, as wide as area.
    void MoveAlong(const RECT& area);

    // Loads the menu-bar resource resourceId (RCDATA, 16-bit words: the menu's
    // id, the button count, then per button its image, command, state, style,
    // caption string id, a zero word and its pop-up's index in the menu) and
    // appends its buttons to the empty bar. The program's buttons have no
    // images: bitmapId must be kNoMenuBarBitmap. False when the bar has no
    // window, or the resource, its menu or a caption is missing or malformed;
    // the bar then shows no button of it.
    bool LoadMenuBar(UINT resourceId, UINT bitmapId);

    // Presses the button for command as a tap on it would, once the messages
    // queued before have been handled: a drop-down button opens its pop-up, a
    // plain one sends its command. Nothing for a command that has no button,
    // nor while the bar is disabled.
    void PressButton(int command) const;

    // Inserts a button that shows caption (no image) and sends command, at
    // position (0: before the first), as the device's kDeviceInsertButton
    // to the bar's window; the bar copies the caption. False without a
    // window, or when the bar refused it.
    bool InsertButton(int position, int command, const wchar_t* caption) const
    {
        TBBUTTON button{};
        button.iBitmap = I_IMAGENONE;
        button.idCommand = command;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = TBSTYLE_AUTOSIZE;
        button.iString = reinterpret_cast<INT_PTR>(caption);
        return ::SendMessageW(m_hWnd, kDeviceInsertButton, static_cast<WPARAM>(position),
                              reinterpret_cast<LPARAM>(&button)) != FALSE;
    }

    // The bar's window, which takes kDeviceInsertButton; null without one.
    HWND GetSafeHwnd() const { return m_hWnd; }

    HWND m_hWnd = nullptr;

private:
    // A drop-down button's command and the index of its pop-up in m_menu.
    struct DropDown {
        int command;
        int popup;
    };

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void FitButtonsToBar();
    LRESULT OnNotify(const NMHDR& header);
    void OpenDropDown(int command);
    void OnPressButton(int command);
    void SendCommand(int command) const;

    HWND m_dialog = nullptr;
    HWND m_toolbar = nullptr;
    int m_height = 0;
    CMenuHandle m_menu;
    std::vector<DropDown> m_dropDowns;
};
