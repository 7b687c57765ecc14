#pragma once
// Modal dialogs from templates in the program's resources.
//
// A run never shows its dialog before the initialisation hook has returned,
// and not at all when the hook ended the run or hid the dialog: a dialog can
// end itself, or hide itself for good, while it initialises. EndDialog may be
// called from any thread; from another thread it is handed to the dialog's own.

#include "platform/MenuBar.h"
#include "platform/Wnd.h"

#include <atomic>
#include <span>

class CDialog;

// A handler is called through a function of its own (CallCommand,
// CallMessage), so that a map is a table of constants, made when the program
// is compiled: this compiler takes no pointer to a dialog's member, converted
// to one of CDialog's, for a constant, and would build each map at run time,
// the first time, under a guard.
using CommandHandler = void (*)(CDialog& dialog);
using MessageHandler = void (*)(CDialog& dialog, WPARAM wParam, LPARAM lParam);

// One row of a dialog's message map: a WM_COMMAND with its notification code
// and command number, or any other message. A message handler runs just before
// the dialog manager's own handling of the message.
struct MessageMapEntry {
    UINT message;
    UINT code;
    UINT id;
    CommandHandler onCommand;
    MessageHandler onMessage;
};

// The class whose member a pointer to a member points to.
template <class Member>
struct MemberOf;
template <class Dialog, class Function>
struct MemberOf<Function Dialog::*> {
    using Class = Dialog;
};

template <auto handler>
void CallCommand(CDialog& dialog)
{
    using Dialog = typename MemberOf<decltype(handler)>::Class;
    (static_cast<Dialog&>(dialog).*handler)();
}

template <auto handler>
void CallMessage(CDialog& dialog, WPARAM wParam, LPARAM lParam)
{
    using Dialog = typename MemberOf<decltype(handler)>::Class;
    (static_cast<Dialog&>(dialog).*handler)(wParam, lParam);
}

// A command's row: OnCommand<&CMyDlg::OnThing>(code, id).
template <auto handler>
constexpr MessageMapEntry OnCommand(UINT code, UINT id)
{
    return {WM_COMMAND, code, id, &CallCommand<handler>, nullptr};
}

// A message's row: OnMessage<&CMyDlg::OnThing>(message).
template <auto handler>
constexpr MessageMapEntry OnMessage(UINT message)
{
    return {message, 0, 0, nullptr, &CallMessage<handler>};
}

// Binds controls to their members during data exchange.
class CDataExchange {
public:
    explicit CDataExchange(const CWnd& dialog) : m_dialog(dialog) {}
    const CWnd& Dialog() const { return m_dialog; }

private:
    const CWnd& m_dialog;
};

void DDX_Control(CDataExchange& dx, int id, CWnd& control);

class CDialog : public CWnd {
public:
    // The layer's private message, in the WM_APP range that dialogs leave free.
    static constexpr UINT kEndDialogMessage = WM_APP + 0x3F0;

    // A dialog without a parent is owned by the application's main window (or
    // the dialog that runs over it), as long as that is not the dialog itself.
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    virtual ~CDialog() = default;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Runs the dialog; answers how it ended (IDOK, IDCANCEL), or -1 when the
    // window could not be created or a handler of it threw.
    INT_PTR DoModal();
    void EndDialog(int result);

    // Ends the run with IDOK or IDCANCEL; commands 1 and 2 call them.
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    // These note a dialog that hides itself, so that the run leaves it hidden.
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    BOOL ShowWindow(int command);

    // On: the dialog fills the screen's work area above an empty menu bar of
    // its own, and fills it again when the display or its work area changes;
    // its size notification then lays it out. Off: it keeps the size and
    // place its template gives.
    bool m_bFullScreen = true;

    // The full-screen dialog's menu bar; without a window otherwise.
    CMenuBar& MenuBar() { return m_menuBar; }

    // Gives control the focus as the dialog manager does for a key
    // (WM_NEXTDLGCTL), so that the default button follows it.
    void GotoDlgCtrl(const CWnd& control) const
    {
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control.m_hWnd), TRUE);
    }

    // Sees each message of the run that goes to the dialog or one of its
    // controls, before the dialog manager turns keys into commands and focus
    // moves; answering TRUE takes the message, which then goes no further.
    virtual BOOL PreTranslateMessage(MSG* msg);

protected:
    // The initialisation hook, run once the controls exist. The base fills
    // controls from the template's dialog-init data, runs data exchange and
    // presents the dialog full screen when asked.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange&) {}
    virtual std::span<const MessageMapEntry> GetMessageMap() const { return {}; }
    // The brush that a control of the kind ctlType (CTLCOLOR_STATIC) fills
    // its background with, having set up dc; null for the default.
    virtual HBRUSH OnCtlColor(HDC dc, HWND control, UINT ctlType);

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void ApplyDialogInit();
    void PresentFullScreen();
    void FitToWorkArea(const RECT& area);
    void FollowScreenChange();
    HWND DefaultOwner() const;

    UINT m_templateId;
    CWnd* m_pParentWnd;
    CMenuBar m_menuBar;
    std::atomic<bool> m_ended{false};
    int m_result = IDCANCEL;
    bool m_hiddenByItself = false;
};
