#include "app/ProfileBarDlg.h"

#include "app/ShortcutSwitch.h"
#include "app/StartMode.h"
#include "editor/SettingsDlg.h"
#include "engine/ProfileLock.h"
#include "engine/ProfileStore.h"
#include "engine/TodayItems.h"
#include "platform/Gesture.h"
#include "platform/MessageBox.h"
#include "platform/Metrics.h"
#include "platform/Shell.h"
#include "platform/WinApp.h"
#include "res/resource.h"

#include <algorithm>

#include <windowsx.h>

std::span<const MessageMapEntry> CProfileBarDlg::GetMessageMap() const
{
    // Notification code 0 is a tap on an icon.
    static constexpr MessageMapEntry map[] = {
        OnCommand<&CProfileBarDlg::OnProfile1>(0, IDC_PROFILE_BAR_PROFILE_1),
        OnCommand<&CProfileBarDlg::OnProfile2>(0, IDC_PROFILE_BAR_PROFILE_2),
        OnCommand<&CProfileBarDlg::OnProfile3>(0, IDC_PROFILE_BAR_PROFILE_3),
        OnCommand<&CProfileBarDlg::OnSettings>(0, IDC_PROFILE_BAR_SETTINGS),
        OnCommand<&CProfileBarDlg::OnUndoSwitch>(0, ID_UNDO_SWITCH),
        OnMessage<&CProfileBarDlg::OnSwitchEnded>(kSwitchEndedMessage),
        OnMessage<&CProfileBarDlg::OnShowName>(kShowNameMessage),
        OnMessage<&CProfileBarDlg::OnActivate>(WM_ACTIVATE),
        OnMessage<&CProfileBarDlg::OnDestroy>(WM_DESTROY),
        OnMessage<&CProfileBarDlg::OnPaint>(WM_PAINT),
        OnMessage<&CProfileBarDlg::OnPrintClient>(WM_PRINTCLIENT),
    };
    return map;
}

CProfileBarDlg::CProfileBarDlg(CWnd* parent) : CDialog(IDD_PROFILE_BAR, parent)
{
    m_appIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP));
}

BOOL CProfileBarDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_frontBefore = ::GetForegroundWindow();
    // The icons of a bar that is never shown (start modes 0..3) would be
    // seen by nobody, and the X11 display makes pictures of them for its
    // window manager, some milliseconds of a switch.
    if (ShowsBar(m_mode)) {
        SetIcon(m_appIcon, TRUE);
        SetIcon(m_appIcon, FALSE);
    }
    CenterWindow();
    SetWindowText(L"Pivora");
    SHDoneButton(m_hWnd, SHDB_HIDE);
    ModifyStyle(0, WS_NONAVDONEBUTTON, SWP_NOSIZE);

    // A bar that is never shown takes no focus, which would make it the
    // active window and start an input method for it.
    if (OpensSettings(m_mode)) {
        // Settings reads the store itself, and the bar ends as soon as it
        // closes: the bar's own copy of the profiles would never be used.
        RunSettings();
        OnCancel();
        return FALSE;
    }
    if (SwitchesProfile(m_mode)) {
        m_request.emplace(SwitchAsked::ProgramStart);
        LoadProfiles();
        StartProfileSwitch(m_mode);
        return FALSE;
    }
    LoadProfiles();
    SizeToIcons();
    MarkActiveProfile();
    FocusIcon(m_activeIcon ? m_activeIcon : IDC_PROFILE_BAR_PROFILE_1);
    m_autoClose = TRUE;
    return TRUE;
}

// The margin right of the Close icon equals the one left of the first icon,
// and the margin below the icons the one above them, whatever size the icon
// controls take on this screen.
void CProfileBarDlg::SizeToIcons()
{
    RECT bar{}, first{}, close{};
    GetWindowRect(&bar);
    GetDlgItem(IDC_PROFILE_BAR_PROFILE_1).GetWindowRect(&first);
    GetDlgItem(IDCANCEL).GetWindowRect(&close);
    const int cx = (first.left - bar.left) + (close.right - bar.left);
    const int cy = (first.top - bar.top) + (first.bottom - bar.top);
    SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE);
}

namespace {

// The pressed look: the highlight colour, lightened into the bar's face.
COLORREF PressedColour()
{
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const auto mix = [](BYTE a, BYTE b) { return static_cast<BYTE>((a * 2 + b * 3) / 5); };
    return RGB(mix(GetRValue(highlight), GetRValue(face)),
               mix(GetGValue(highlight), GetGValue(face)),
               mix(GetBValue(highlight), GetBValue(face)));
}

int ProfileIcon(int index)
{
    return CProfileBarDlg::kIconsOnScreen[static_cast<size_t>(index)];
}

// The index (0..2) of the profile whose icon this is; -1 for another icon.
int ProfileOfIcon(int icon)
{
    for (int index = 0; index < kProfileCount; ++index)
        if (ProfileIcon(index) == icon)
            return index;
    return -1;
}

// The name of the profile whose icon this is; empty for an unnamed one and
// for any other icon.
std::wstring NameOfIcon(int icon)
{
    const int index = ProfileOfIcon(icon);
    return IsProfileIndex(index) ? g_barProfiles[index].name : std::wstring();
}

} // namespace

// Only the bar that is shown reads which profile is on: a start mode reads
// nothing beyond the profiles it applies.
void CProfileBarDlg::MarkActiveProfile()
{
    const int active = FindActiveProfile();
    m_activeIcon = IsProfileIndex(active) ? ProfileIcon(active) : 0;
    if (!m_pressedBrush)
        m_pressedBrush.Reset(::CreateSolidBrush(PressedColour()));
    RedrawMarks();
}

// An icon fills its background before it draws itself: the active one with
// the pressed look.
HBRUSH CProfileBarDlg::OnCtlColor(HDC dc, HWND control, UINT ctlType)
{
    if (ctlType != CTLCOLOR_STATIC || !m_activeIcon || !m_pressedBrush ||
        control != GetDlgItem(m_activeIcon).m_hWnd)
        return nullptr;
    ::SetBkColor(dc, PressedColour());
    return m_pressedBrush.Get();
}

// An icon's place in the bar's client area.
RECT CProfileBarDlg::IconRect(int icon) const
{
    RECT rect{};
    GetDlgItem(icon).GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The pressed look fills the active icon's place, under the icon (which
// fills its own background with it too). The focus frame lies just outside
// the focused icon, in the margin around it.
void CProfileBarDlg::DrawMarks(HDC dc) const
{
    if (m_activeIcon && m_pressedBrush) {
        const RECT active = IconRect(m_activeIcon);
        ::FillRect(dc, &active, m_pressedBrush.Get());
    }
    if (!GetDlgItem(m_focusedIcon).m_hWnd)
        return;
    const RECT icon = IconRect(m_focusedIcon);
    const int thickness = ScaleToScreen(kFocusFrameAt96Dpi);
    const HBRUSH brush = ::GetSysColorBrush(COLOR_HIGHLIGHT);
    const RECT sides[] = {
        {icon.left - thickness, icon.top - thickness, icon.right + thickness, icon.top},
        {icon.left - thickness, icon.bottom, icon.right + thickness, icon.bottom + thickness},
        {icon.left - thickness, icon.top, icon.left, icon.bottom},
        {icon.right, icon.top, icon.right + thickness, icon.bottom},
    };
    for (const RECT& side : sides)
        ::FillRect(dc, &side, brush);
}

void CProfileBarDlg::OnPaint(WPARAM, LPARAM)
{
    PAINTSTRUCT paint{};
    const HDC dc = ::BeginPaint(m_hWnd, &paint);
    DrawMarks(dc);
    ::EndPaint(m_hWnd, &paint);
}

void CProfileBarDlg::OnPrintClient(WPARAM wParam, LPARAM)
{
    DrawMarks(reinterpret_cast<HDC>(wParam));
}

void CProfileBarDlg::RedrawMarks() const
{
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The icon takes the keyboard focus too. Before the bar shows, the dialog
// manager would give the focus to its first tab stop: the move is queued
// behind the showing.
void CProfileBarDlg::FocusIcon(int icon)
{
    m_focusedIcon = icon;
    ::PostMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(icon).m_hWnd),
                   TRUE);
    RedrawMarks();
    PostMessage(kShowNameMessage, 0, 0);
}

// Queued behind the showing, as the focus is: the name never shows before
// the bar does, nor after a switch has hidden it.
void CProfileBarDlg::OnShowName(WPARAM, LPARAM)
{
    if (IsWindowVisible() && !m_switchStarted)
        ShowFocusedName();
}

// The focused icon's profile shows its name in a tooltip below the bar, as
// the device's toolbars name a button; an unnamed one, or another icon, shows
// none. The tooltip's window is made only once a name is to be shown.
void CProfileBarDlg::ShowFocusedName()
{
    const std::wstring name = NameOfIcon(m_focusedIcon);
    if (name.empty()) {
        m_nameTip.Hide();
        return;
    }
    RECT bar{}, icon{};
    GetWindowRect(&bar);
    GetDlgItem(m_focusedIcon).GetWindowRect(&icon);
    m_nameTip.Show(m_hWnd, name, {icon.left, bar.top, icon.right, bar.bottom});
}

void CProfileBarDlg::MoveFocus(int step)
{
    const auto at = std::ranges::find(kIconsOnScreen, m_focusedIcon);
    const int count = static_cast<int>(kIconsOnScreen.size());
    const int index = at == kIconsOnScreen.end() ? 0 : static_cast<int>(at - kIconsOnScreen.begin());
    FocusIcon(kIconsOnScreen[static_cast<size_t>((index + step + count) % count)]);
}

// As the icon reports a tap.
void CProfileBarDlg::PickIcon(int icon)
{
    SendMessage(WM_COMMAND, MAKEWPARAM(icon, STN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(icon).m_hWnd));
}

// A tap and hold on a named profile's icon focuses it, and so shows its
// name, without a switch; a tap goes on to the icon, which reports it. An
// unnamed profile's icon, and every other, takes the stylus as it always did.
BOOL CProfileBarDlg::OnStylusDown(const MSG& msg)
{
    const int icon = ::GetDlgCtrlID(msg.hwnd);
    if (m_switchStarted || ::GetParent(msg.hwnd) != m_hWnd || NameOfIcon(icon).empty())
        return FALSE;
    POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    ::ClientToScreen(msg.hwnd, &at);
    if (!RecognizeTapAndHold(at))
        return FALSE;
    FocusIcon(icon);
    return TRUE;
}

BOOL CProfileBarDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_LBUTTONDOWN)
        return OnStylusDown(*msg);
    if (msg->message != WM_KEYDOWN)
        return FALSE;
    switch (msg->wParam) {
    case VK_LEFT:
    case VK_UP:
        MoveFocus(-1);
        return TRUE;
    case VK_RIGHT:
    case VK_DOWN:
        MoveFocus(1);
        return TRUE;
    case VK_TAB:
        MoveFocus(::GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
        return TRUE;
    case VK_RETURN:
        PickIcon(m_focusedIcon);
        return TRUE;
    case VK_ESCAPE:
        OnCancel();
        return TRUE;
    case '1':
    case '2':
    case '3':
        PickIcon(ProfileIcon(static_cast<int>(msg->wParam - '1')));
        return TRUE;
    case VK_NUMPAD1:
    case VK_NUMPAD2:
    case VK_NUMPAD3:
        PickIcon(ProfileIcon(static_cast<int>(msg->wParam - VK_NUMPAD1)));
        return TRUE;
    case '0':
    case VK_NUMPAD0:
        SendMessage(WM_COMMAND, MAKEWPARAM(ID_UNDO_SWITCH, 0), 0);
        return TRUE;
    default:
        return FALSE;
    }
}

namespace {

// The work of a profile pick, on the bar's worker thread (or on the bar's own
// when no thread could be started): switches to the bar's profile at index
// (0..2) as the request asked, or undoes the last switch for index -1, and
// refreshes the Today screen. It reads g_barProfiles, which the bar empties
// only once its worker has ended, and nothing else of the bar's.
SwitchOutcome ProfileSwitchThread(int index, const CSwitchRequest& request)
{
    return IsProfileIndex(index) ? SwitchExclusively(index, request) : UndoExclusively(request);
}

} // namespace

// Taps and commands that were queued before the bar hid itself still come in
// afterwards; once a switch has started they are dropped, so that only one
// worker runs and only the worker ends the run. A profile that could not be
// read is not switched to: the run ends as a switch that could not run.
void CProfileBarDlg::StartProfileSwitch(int profile)
{
    if (!m_switchStarted)
        m_mode = profile;
    StartSwitch(profile - 1);
}

// An undo needs none of the profiles: it is a switch to what the last one kept.
void CProfileBarDlg::OnUndoSwitch()
{
    StartSwitch(kUndoIndex);
}

// The worker is given its profile index and its request as it starts, and
// reads nothing of the bar's. The wait cursor shows from here, on the bar's
// thread, until the switch's end has come.
void CProfileBarDlg::StartSwitch(int index)
{
    if (m_switchStarted)
        return;
    m_switchStarted = true;
    m_switchIndex = index;
    m_autoClose = FALSE;
    m_nameTip.Hide();
    if (!m_request)
        m_request.emplace(SwitchAsked::Now);
    const bool read = index == kUndoIndex || m_profilesRead.Read(index);
    bool started = false;
    if (read) {
        m_switch.emplace(
            [index, &request = *m_request] { return ProfileSwitchThread(index, request); });
        started = m_switch->Start(m_hWnd, kSwitchEndedMessage);
    }
    // A bar that was never shown (start modes 1..3) only notes that it stays
    // hidden: moving a window that nobody sees to the bottom would cost the
    // X11 display a restacking of about 10 ms, as long as a switch of ten items.
    if (::IsWindowVisible(m_hWnd)) {
        SetWindowPos(&wndBottom, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_HIDEWINDOW);
        GiveBackTheFront();
    } else {
        ShowWindow(SW_HIDE);
    }
    SHFullScreen(m_hWnd, SHFS_HIDESIPBUTTON);
    // A switch that could not run ends as a worker's does, and so does one
    // that no worker took: it runs as its end comes, as the user asked for it.
    if (!started)
        PostMessage(kSwitchEndedMessage, 0, 0);
}

// A window that hides keeps the activation: the keys that the user presses
// during the switch, and the focus once the bar ends, go back to the window
// that was in front before the bar (the Today screen), as the device's shell
// hands them back.
void CProfileBarDlg::GiveBackTheFront() const
{
    if (::IsWindow(m_frontBefore) && ::IsWindowVisible(m_frontBefore))
        ::SetForegroundWindow(m_frontBefore);
}

// Afterwards the open bar reads the store again, so that a pick applies what
// was just saved, and marks the profile that is on now.
void CProfileBarDlg::OnSettings()
{
    if (m_switchStarted)
        return;
    RunSettings();
    LoadProfiles();
    if (IsWindowVisible()) {
        MarkActiveProfile();
        ShowFocusedName();
    }
    m_autoClose = TRUE;
}

// A note of an unfinished save that the read set aside is told once, by the
// read that found it, before the bar shows or switches.
void CProfileBarDlg::LoadProfiles()
{
    m_profilesRead = LoadBarProfiles();
    if (!m_profilesRead.note.empty())
        AfxMessageBox(m_profilesRead.note, MB_OK);
}

// The Settings dialog takes the activation from the bar, which must not end
// on it.
void CProfileBarDlg::RunSettings()
{
    m_autoClose = FALSE;
    m_nameTip.Hide();
    CSettingsDlg settings(nullptr);
    settings.DoModal();
}

void CProfileBarDlg::OnOK()
{
    if (!m_switchStarted)
        CDialog::OnOK();
}

void CProfileBarDlg::OnCancel()
{
    if (m_switchStarted && !m_switchEnded)
        return;
    m_autoClose = FALSE;
    CDialog::OnCancel();
}

// The message that the worker posts as its last act is handled here, on the
// bar's thread. A switch that could not run changed nothing, and one that
// some items refused left them otherwise than the profile says: the user
// hears of either before the program ends, from the bar and from a shortcut
// alike, once the wait cursor has gone.
void CProfileBarDlg::OnSwitchEnded(WPARAM, LPARAM)
{
    FinishSwitch();
    m_switchEnded = true;
    TellSwitchOutcome(m_outcome, m_profilesRead, m_switchIndex);
    OnCancel();
}

// The outcome is whole once the worker has ended, which it does right after
// it posted its end. A switch that could not run has none: it changed nothing.
void CProfileBarDlg::FinishSwitch()
{
    if (!m_switch)
        return;
    m_outcome = m_switch->Finish();
    m_switch.reset();
}

int CProfileBarDlg::ExitCode() const
{
    return m_switchStarted ? SwitchExitCode(m_outcome) : kExitDone;
}

void CProfileBarDlg::OnActivate(WPARAM wParam, LPARAM)
{
    if (LOWORD(wParam) == WA_INACTIVE && m_autoClose) {
        m_autoClose = FALSE;
        OnCancel();
    }
}

// The worker reads g_barProfiles until its switch is done: the bar waits for
// it before it empties them, however its run ended.
void CProfileBarDlg::OnDestroy(WPARAM, LPARAM)
{
    m_autoClose = FALSE;
    FinishSwitch();
    m_nameTip.Destroy();
    ClearBarProfiles();
}
