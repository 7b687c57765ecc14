#include "platform/MenuBar.h"

#include "platform/CommonControls.h"
#include "platform/Metrics.h"
#include "platform/Resources.h"
#include "platform/Wnd.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const wchar_t kMenuBarClass[] = L"PivoraMenuBar";

// The device's menu bar is 26 pixels high at 96 dots per inch, 52 at 192.
constexpr int kBarHeightAt96Dpi = 26;

// PressButton's message to the bar's window: wParam the command.
constexpr UINT kPressButtonMessage = WM_APP + 1;

// The menu-bar resource: two words of head, then seven words per button.
constexpr size_t kHeadWords = 2;
constexpr size_t kButtonWords = 7;
// A button's pop-up index that names no pop-up.
constexpr WORD kNoPopup = 0xFFFF;

// The words of an RCDATA resource; empty when it is missing or of odd length.
std::vector<WORD> LoadResourceWords(UINT id)
{
    const std::span<const BYTE> bytes = LoadResourceBytes(MAKEINTRESOURCEW(id), RT_RCDATA);
    if (bytes.empty() || bytes.size() % sizeof(WORD) != 0)
        return {};
    std::vector<WORD> words(bytes.size() / sizeof(WORD));
    std::memcpy(words.data(), bytes.data(), bytes.size());
    return words;
}

// The string-table entry id; empty when there is none.
std::wstring LoadResourceString(UINT id)
{
    const wchar_t* text = nullptr;
    const int length = ::LoadStringW(::GetModuleHandleW(nullptr), id,
                                     reinterpret_cast<wchar_t*>(&text), 0);
    return length > 0 ? std::wstring(text, length) : std::wstring();
}

} // namespace

bool CMenuBar::Create(HWND dialog, const RECT& area)
{
    RegisterWindowClassOnce(kMenuBarClass, WindowProc, IDC_ARROW, COLOR_BTNFACE);
    InitCommonControlClasses(ICC_BAR_CLASSES);
    m_dialog = dialog;
    m_menu.Reset();
    m_dropDowns.clear();
    m_height = ScaleToScreen(kBarHeightAt96Dpi);
    m_hWnd = ::CreateWindowExW(WS_EX_NOACTIVATE, kMenuBarClass, L"",
                               WS_POPUP | WS_VISIBLE | WS_BORDER,
                               area.left, area.bottom - m_height, area.right - area.left, m_height,
                               dialog, nullptr, ::GetModuleHandleW(nullptr), this);
    if (!m_hWnd)
        return false;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    m_toolbar = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                                  WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST |
                                      CCS_NORESIZE | CCS_NODIVIDER,
                                  0, 0, client.right, client.bottom, m_hWnd, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(m_toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // A bar created under a modal child of its dialog starts disabled with it.
    ::EnableWindow(m_hWnd, ::IsWindowEnabled(dialog));
    return true;
}

int CMenuBar::Height() const
{
    return m_hWnd ? m_height : 0;
}

void CMenuBar::MoveAlong(const RECT& area)
{
    if (!m_hWnd)
        return;
    ::SetWindowPos(m_hWnd, nullptr, area.left, area.bottom - m_height, area.right - area.left,
                   m_height, SWP_NOZORDER | SWP_NOACTIVATE);
    FitButtonsToBar();
}

bool CMenuBar::LoadMenuBar(UINT resourceId, UINT bitmapId)
{
    if (!m_toolbar || bitmapId != kNoMenuBarBitmap)
        return false;
    const std::vector<WORD> words = LoadResourceWords(resourceId);
    if (words.size() < kHeadWords || words.size() != kHeadWords + words[1] * kButtonWords)
        return false;
    CMenuHandle menu(::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(words[0])));
    if (!menu)
        return false;

    std::vector<std::wstring> captions;
    std::vector<TBBUTTON> buttons;
    std::vector<DropDown> dropDowns;
    for (size_t at = kHeadWords; at < words.size(); at += kButtonWords) {
        captions.push_back(LoadResourceString(words[at + 4]));
        if (captions.back().empty())
            return false;
        TBBUTTON button{};
        button.iBitmap = static_cast<short>(words[at]);
        button.idCommand = words[at + 1];
        button.fsState = static_cast<BYTE>(words[at + 2]);
        button.fsStyle = static_cast<BYTE>(words[at + 3]);
        buttons.push_back(button);
        const WORD popup = words[at + 6];
        if ((button.fsStyle & TBSTYLE_DROPDOWN) && popup != kNoPopup) {
            if (!::GetSubMenu(menu.Get(), popup))
                return false;
            dropDowns.push_back({button.idCommand, popup});
        }
    }
    // The captions are taken by address only now, when none of them moves any more.
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i].iString = reinterpret_cast<INT_PTR>(captions[i].c_str());

    ::SendMessageW(m_toolbar, TB_ADDBUTTONSW, buttons.size(),
                   reinterpret_cast<LPARAM>(buttons.data()));
    FitButtonsToBar();
    m_menu = std::move(menu);
    m_dropDowns = std::move(dropDowns);
    return true;
}

// The toolbar makes its buttons as high as their captions; it lies across the
// bar's inside with its buttons centred on the bar's height.
void CMenuBar::FitButtonsToBar()
{
    ::SendMessageW(m_toolbar, TB_AUTOSIZE, 0, 0);
    RECT client{}, button{};
    ::GetClientRect(m_hWnd, &client);
    int height = client.bottom;
    if (::SendMessageW(m_toolbar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&button)))
        height = std::min<int>(button.bottom, client.bottom);
    ::SetWindowPos(m_toolbar, nullptr, 0, (client.bottom - height) / 2, client.right, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CMenuBar::OnNotify(const NMHDR& header)
{
    if (header.hwndFrom != m_toolbar || header.code != TBN_DROPDOWN)
        return 0;
    OpenDropDown(reinterpret_cast<const NMTOOLBARW&>(header).iItem);
    return TBDDRET_DEFAULT;
}

// The pop-up opens above the button, since the bar lies along the bottom of
// the screen.
void CMenuBar::OpenDropDown(int command)
{
    for (const DropDown& dropDown : m_dropDowns) {
        if (dropDown.command != command)
            continue;
        RECT button{};
        ::SendMessageW(m_toolbar, TB_GETRECT, command, reinterpret_cast<LPARAM>(&button));
        ::MapWindowPoints(m_toolbar, nullptr, reinterpret_cast<POINT*>(&button), 2);
        ::SendMessageW(m_toolbar, TB_PRESSBUTTON, command, TRUE);
        const int chosen = ::TrackPopupMenu(::GetSubMenu(m_menu.Get(), dropDown.popup),
                                            TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD,
                                            button.left, button.top, 0, m_hWnd, nullptr);
        ::SendMessageW(m_toolbar, TB_PRESSBUTTON, command, FALSE);
        if (chosen != 0)
            SendCommand(chosen);
        return;
    }
}

void CMenuBar::PressButton(int command) const
{
    if (m_hWnd)
        ::PostMessageW(m_hWnd, kPressButtonMessage, static_cast<WPARAM>(command), 0);
}

void CMenuBar::OnPressButton(int command)
{
    if (!::IsWindowEnabled(m_hWnd) ||
        ::SendMessageW(m_toolbar, TB_COMMANDTOINDEX, static_cast<WPARAM>(command), 0) < 0)
        return;
    const bool dropDown = std::ranges::any_of(
        m_dropDowns, [command](const DropDown& entry) { return entry.command == command; });
    if (dropDown)
        OpenDropDown(command);
    else
        SendCommand(command);
}

void CMenuBar::SendCommand(int command) const
{
    ::PostMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

LRESULT CALLBACK CMenuBar::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* bar = reinterpret_cast<CMenuBar*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!bar)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    try {
        return bar->HandleMessage(hwnd, message, wParam, lParam);
    } catch (...) {
        // A tap whose handling failed does nothing; nothing unwinds into the
        // system's code.
        return 0;
    }
}

LRESULT CMenuBar::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kDeviceInsertButton: {
        const LRESULT inserted = ::SendMessageW(m_toolbar, TB_INSERTBUTTONW, wParam, lParam);
        FitButtonsToBar();
        return inserted;
    }
    case kPressButtonMessage:
        OnPressButton(static_cast<int>(wParam));
        return 0;
    case WM_MOUSEACTIVATE:
        // As on the device, a tap on the bar leaves its dialog the active window.
        return MA_NOACTIVATE;
    case WM_NOTIFY:
        return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == m_toolbar && HIWORD(wParam) == BN_CLICKED)
            SendCommand(LOWORD(wParam));
        return 0;
    case WM_NCDESTROY:
        m_hWnd = nullptr;
        m_toolbar = nullptr;
        m_menu.Reset();
        m_dropDowns.clear();
        break;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}
