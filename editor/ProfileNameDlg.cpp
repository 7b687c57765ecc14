#include "editor/ProfileNameDlg.h"

#include "engine/ProfileNames.h"
#include "platform/Shell.h"
#include "res/resource.h"

// The input panel follows the edit box's focus, as the device's shell asks
// of every edit box; Cancel ends the run through the base dialog.
std::span<const MessageMapEntry> CProfileNameDlg::GetMessageMap() const
{
    static constexpr MessageMapEntry map[] = {
        OnCommand<&CProfileNameDlg::OnEditFocus>(EN_SETFOCUS, IDC_PROFILE_NAME_EDIT),
        OnCommand<&CProfileNameDlg::OnEditFocusLost>(EN_KILLFOCUS, IDC_PROFILE_NAME_EDIT),
    };
    return map;
}

// A small dialog over Settings, at its template's size, centred on it.
CProfileNameDlg::CProfileNameDlg(CWnd* parent) : CDialog(IDD_PROFILE_NAME, parent)
{
    m_bFullScreen = false;
}

void CProfileNameDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Control(dx, IDC_PROFILE_NAME_EDIT, m_nameEdit);
}

BOOL CProfileNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    m_nameEdit.LimitText(static_cast<int>(kProfileNameLength));
    m_nameEdit.SetWindowText(m_name);
    m_nameEdit.SetSel(0, -1);
    ::SetFocus(m_nameEdit.m_hWnd);
    return FALSE;
}

void CProfileNameDlg::OnEditFocus()
{
    SHSipPreference(m_hWnd, SIP_UP);
}

void CProfileNameDlg::OnEditFocusLost()
{
    SHSipPreference(m_hWnd, SIP_DOWN);
}

void CProfileNameDlg::OnOK()
{
    m_name = CleanProfileName(m_nameEdit.GetWindowText());
    EndDialog(IDOK);
}
