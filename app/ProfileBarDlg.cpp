#include "app/ProfileBarDlg.h"

#include "editor/SettingsDlg.h"
#include "engine/ProfileStore.h"
#include "engine/TodayItems.h"
#include "platform/NamedLock.h"
#include "platform/Shell.h"
#include "platform/Thread.h"
#include "platform/WinApp.h"
#include "res/resource.h"

namespace {

// Held by every switch of every Pivora process, for its writes and its refresh.
const wchar_t kSwitchLockName[] = L"Pivora.TodaySwitch";

} // namespace

std::span<const MessageMapEntry> CProfileBarDlg::GetMessageMap() const
{
    // Notification code 0 is a tap on an icon.
    static const MessageMapEntry map[] = {
        OnCommand(0, IDC_PROFILE_BAR_PROFILE_1, &CProfileBarDlg::OnProfile1),
        OnCommand(0, IDC_PROFILE_BAR_PROFILE_2, &CProfileBarDlg::OnProfile2),
        OnCommand(0, IDC_PROFILE_BAR_PROFILE_3, &CProfileBarDlg::OnProfile3),
        OnCommand(0, IDC_PROFILE_BAR_SETTINGS, &CProfileBarDlg::OnSettings),
        OnCommand(0, IDCANCEL, &CProfileBarDlg::OnClose),
        OnMessage(WM_ACTIVATE, &CProfileBarDlg::OnActivate),
        OnMessage(WM_DESTROY, &CProfileBarDlg::OnDestroy),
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
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_appIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_appIcon));
    CenterWindow();
    SetWindowText(L"Pivora");
    SHDoneButton(m_hWnd, SHDB_HIDE);
    ModifyStyle(0, WS_NONAVDONEBUTTON, SWP_NOSIZE);
    LoadBarProfiles();

    switch (m_mode) {
    case 0:
        OnSettings();
        OnCancel();
        break;
    case 1:
    case 2:
    case 3:
        StartProfileSwitch(m_mode);
        break;
    default:
        SizeToIcons();
        m_autoClose = TRUE;
        break;
    }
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

// Taps and commands that were queued before the bar hid itself still come in
// afterwards; once a switch has started they are dropped, so that only one
// worker runs and only the worker ends the run.
void CProfileBarDlg::StartProfileSwitch(int profile)
{
    if (m_switchStarted)
        return;
    m_switchStarted = true;
    m_mode = profile;
    m_autoClose = FALSE;
    const bool started = StartWorkerThread(ProfileSwitchThread, this);
    SetWindowPos(&wndBottom, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_HIDEWINDOW);
    SHFullScreen(m_hWnd, SHFS_HIDESIPBUTTON);
    // The user asked for the switch: without a worker, it runs here.
    if (!started)
        ProfileSwitchThread(this);
}

// The Settings dialog takes the activation from the bar, which must not end
// on it. Afterwards the bar reads the store again, so that a pick applies what
// was just saved.
void CProfileBarDlg::OnSettings()
{
    if (m_switchStarted)
        return;
    m_autoClose = FALSE;
    {
        CSettingsDlg settings(nullptr);
        settings.DoModal();
    }
    LoadBarProfiles();
    m_autoClose = TRUE;
}

void CProfileBarDlg::OnOK()
{
    if (!m_switchStarted)
        CDialog::OnOK();
}

void CProfileBarDlg::OnClose()
{
    if (!m_switchStarted)
        OnCancel();
}

void CProfileBarDlg::OnCancel()
{
    m_autoClose = FALSE;
    CDialog::OnCancel();
}

void CProfileBarDlg::OnActivate(WPARAM wParam, LPARAM)
{
    if (LOWORD(wParam) == WA_INACTIVE && m_autoClose) {
        m_autoClose = FALSE;
        OnCancel();
    }
}

void CProfileBarDlg::OnDestroy(WPARAM, LPARAM)
{
    m_autoClose = FALSE;
    ClearBarProfiles();
}

UINT ProfileSwitchThread(LPVOID param)
{
    auto* bar = static_cast<CProfileBarDlg*>(param);
    CWinApp* app = AfxGetApp();
    app->BeginWaitCursor();
    {
        // Switches started at once, by other processes too, run one after
        // another, each with its own refresh: the Today items end up as one
        // whole profile, the one that ran last.
        const CNamedLock exclusive(kSwitchLockName);
        SwitchToProfile(bar->m_mode - 1);
        RefreshTodayScreen();
    }
    app->EndWaitCursor();
    bar->OnCancel();
    return 0;
}
