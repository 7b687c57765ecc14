#include "platform/Dialog.h"

#include "platform/Metrics.h"
#include "platform/Resources.h"
#include "platform/WinApp.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The resource type of a template's dialog-init data.
const wchar_t* const kDialogInitType = MAKEINTRESOURCEW(240);
// Dialog-init data store combo strings with the 16-bit form of CB_ADDSTRING.
constexpr WORD kWin16ComboAddString = 0x0403;

// The dialog that the current thread is creating, until its window knows it.
thread_local CDialog* t_creating = nullptr;

// The style field of a DLGTEMPLATE, or of a DLGTEMPLATEEX after its
// version, signature, help id and extended style.
size_t TemplateStyleOffset(std::span<const BYTE> dialogTemplate)
{
    WORD head[2] = {};
    std::memcpy(head, dialogTemplate.data(), sizeof head);
    return head[0] == 1 && head[1] == 0xFFFF ? 12 : 0;
}

// A WM_COMMAND's notification code as the class library routes it: a
// control's own code, and 0 for a menu item and for an accelerator key,
// which come without a control.
UINT CommandCode(WPARAM wParam, LPARAM lParam)
{
    return lParam ? HIWORD(wParam) : 0;
}

} // namespace

void DDX_Control(CDataExchange& dx, int id, CWnd& control)
{
    control.m_hWnd = dx.Dialog().GetDlgItem(id).m_hWnd;
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent)
{
}

INT_PTR CDialog::DoModal()
{
    const std::span<const BYTE> resource =
        LoadResourceBytes(MAKEINTRESOURCEW(m_templateId), RT_DIALOG);
    if (resource.size() < 16)
        return -1;

    // The run shows the dialog itself, once its initialisation allows it, and
    // as a modal run does whether or not the template asks for WS_VISIBLE.
    std::vector<BYTE> dialogTemplate(resource.begin(), resource.end());
    const size_t styleOffset = TemplateStyleOffset(resource);
    DWORD style = 0;
    std::memcpy(&style, dialogTemplate.data() + styleOffset, sizeof style);
    style &= ~WS_VISIBLE;
    std::memcpy(dialogTemplate.data() + styleOffset, &style, sizeof style);

    m_ended = false;
    m_result = IDCANCEL;
    m_hiddenByItself = false;
    const HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : DefaultOwner();
    t_creating = this;
    const HWND hwnd = ::CreateDialogIndirectParamW(
        ::GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
        owner, DialogProc, reinterpret_cast<LPARAM>(this));
    t_creating = nullptr;
    if (!hwnd)
        return -1;

    const bool disableOwner = owner && ::IsWindowEnabled(owner);
    if (disableOwner)
        ::EnableWindow(owner, FALSE);
    if (!m_ended && !m_hiddenByItself) {
        ::ShowWindow(hwnd, SW_SHOWNORMAL);
        ::UpdateWindow(hwnd);
    }

    MSG msg;
    while (!m_ended) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0)
                ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if ((msg.hwnd == hwnd || ::IsChild(hwnd, msg.hwnd)) && PreTranslateMessage(&msg))
            continue;
        if (!::IsDialogMessageW(hwnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }

    // The owner is enabled again before the dialog goes, so that it takes the activation.
    if (disableOwner)
        ::EnableWindow(owner, TRUE);
    ::DestroyWindow(hwnd);
    return m_result;
}

void CDialog::EndDialog(int result)
{
    if (m_hWnd && !IsWindowOnCallingThread(m_hWnd)) {
        ::PostMessageW(m_hWnd, kEndDialogMessage, static_cast<WPARAM>(result), 0);
        return;
    }
    m_result = result;
    m_ended = true;
    // An end that comes inside a sent message (the deactivation that another
    // thread's window causes) leaves the run waiting in GetMessage until some
    // message is posted; this one wakes it.
    if (m_hWnd)
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
}

BOOL CDialog::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    if (flags & SWP_HIDEWINDOW)
        m_hiddenByItself = true;
    return CWnd::SetWindowPos(insertAfter, x, y, cx, cy, flags);
}

BOOL CDialog::ShowWindow(int command)
{
    if (command == SW_HIDE)
        m_hiddenByItself = true;
    return CWnd::ShowWindow(command);
}

BOOL CDialog::PreTranslateMessage(MSG*)
{
    return FALSE;
}

HBRUSH CDialog::OnCtlColor(HDC, HWND, UINT)
{
    return nullptr;
}

BOOL CDialog::OnInitDialog()
{
    ApplyDialogInit();
    CDataExchange dx(*this);
    DoDataExchange(dx);
    if (m_bFullScreen)
        PresentFullScreen();
    return TRUE;
}

// Dialog-init records: control id, message, data length (32 bits), data;
// a zero control id ends them. Combo strings are ANSI and zero-terminated.
void CDialog::ApplyDialogInit()
{
    const std::span<const BYTE> data =
        LoadResourceBytes(MAKEINTRESOURCEW(m_templateId), kDialogInitType);
    size_t at = 0;
    while (at + 8 <= data.size()) {
        WORD id = 0, message = 0;
        DWORD length = 0;
        std::memcpy(&id, data.data() + at, 2);
        std::memcpy(&message, data.data() + at + 2, 2);
        std::memcpy(&length, data.data() + at + 4, 4);
        at += 8;
        if (id == 0 || length > data.size() - at)
            break;
        if (message == kWin16ComboAddString || message == CB_ADDSTRING) {
            const auto* text = reinterpret_cast<const char*>(data.data() + at);
            const int chars = static_cast<int>(strnlen(text, length));
            std::wstring wide(::MultiByteToWideChar(CP_ACP, 0, text, chars, nullptr, 0), L'\0');
            ::MultiByteToWideChar(CP_ACP, 0, text, chars, wide.data(),
                                  static_cast<int>(wide.size()));
            GetDlgItem(id).SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        }
        at += length;
    }
}

// The dialog takes the work area above its menu bar, as on the device, where
// the menu bar is a window of its own along the bottom of the screen.
void CDialog::PresentFullScreen()
{
    const RECT area = WorkAreaOf(m_hWnd);
    m_menuBar.Create(m_hWnd, area);
    FitToWorkArea(area);
}

// A full-screen dialog on the device has no side frame: its client area spans
// the screen's width, and layouts rely on client and screen x-coordinates
// being the same. Here the side frames lie just beyond the work area's edges.
// The dialog's own size notification then lays it out.
void CDialog::FitToWorkArea(const RECT& area)
{
    RECT window{}, client{};
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    POINT origin{0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    const int leftFrame = origin.x - window.left;
    const int rightFrame = window.right - (origin.x + client.right);
    CWnd::SetWindowPos(nullptr, area.left - leftFrame, area.top,
                       area.right - area.left + leftFrame + rightFrame,
                       area.bottom - area.top - m_menuBar.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

// The shell's part in a turn of the screen or a change of its work area:
// only a dialog that it presents full screen follows.
void CDialog::FollowScreenChange()
{
    if (!m_bFullScreen || !m_menuBar.GetSafeHwnd())
        return;
    const RECT area = WorkAreaOf(m_hWnd);
    m_menuBar.MoveAlong(area);
    FitToWorkArea(area);
}

HWND CDialog::DefaultOwner() const
{
    const CWinApp* app = AfxGetApp();
    const CWnd* main = app ? app->m_pMainWnd : nullptr;
    if (!main || main == this || !main->m_hWnd)
        return nullptr;
    return ::GetLastActivePopup(main->m_hWnd);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!dialog && t_creating) {
        dialog = t_creating;
        t_creating = nullptr;
        dialog->m_hWnd = hwnd;
        ::SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
    }
    if (!dialog)
        return FALSE;
    INT_PTR handled = TRUE;
    try {
        handled = dialog->HandleMessage(message, wParam, lParam);
    } catch (...) {
        // A handler that throws has stopped part-way, and no one vouches for
        // the dialog's state after it: the run ends with -1, before the dialog
        // shows when it was initialising. Nothing unwinds into the system's code.
        dialog->EndDialog(-1);
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        dialog->m_hWnd = nullptr;
    }
    return handled;
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case kEndDialogMessage:
        EndDialog(static_cast<int>(wParam));
        return TRUE;
    case WM_DISPLAYCHANGE:
        FollowScreenChange();
        Dispatch(message, wParam, lParam);
        return FALSE;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETWORKAREA)
            FollowScreenChange();
        Dispatch(message, wParam, lParam);
        return FALSE;
    case WM_ENABLE:
        if (const HWND bar = m_menuBar.GetSafeHwnd())
            ::EnableWindow(bar, static_cast<BOOL>(wParam));
        Dispatch(message, wParam, lParam);
        return FALSE;
    case WM_SETCURSOR:
        if (const CWinApp* app = AfxGetApp(); app && app->IsWaitCursorShown()) {
            app->RestoreWaitCursor();
            ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    case WM_CTLCOLORSTATIC:
        if (const HBRUSH brush = OnCtlColor(reinterpret_cast<HDC>(wParam),
                                            reinterpret_cast<HWND>(lParam), CTLCOLOR_STATIC))
            return reinterpret_cast<INT_PTR>(brush);
        Dispatch(message, wParam, lParam);
        return FALSE;
    case WM_COMMAND:
        if (Dispatch(message, wParam, lParam))
            return TRUE;
        // Only a click, a menu item or a key is the default OK or Cancel;
        // any other notification of controls 1 and 2 (a double tap on an
        // icon, a button taking the focus) is not a command.
        if (CommandCode(wParam, lParam) != 0)
            return FALSE;
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
        return FALSE;
    default:
        Dispatch(message, wParam, lParam);
        return FALSE;
    }
}

bool CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (const MessageMapEntry& entry : GetMessageMap()) {
        if (entry.message != message)
            continue;
        if (message == WM_COMMAND) {
            if (entry.code == CommandCode(wParam, lParam) && entry.id == LOWORD(wParam) &&
                entry.onCommand) {
                entry.onCommand(*this);
                return true;
            }
        } else if (entry.onMessage) {
            entry.onMessage(*this, wParam, lParam);
            return true;
        }
    }
    return false;
}
