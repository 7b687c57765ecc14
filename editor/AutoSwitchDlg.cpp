/*
 * Shows an AutoSwitch in a modal dialog's controls and reads the user's choice back from them.
 * DoDataExchange ties the members to the controls, which OnInitDialog then fills from
 * m_autoSwitch, so the caller has to set that before the run. From then on the controls hold the
 * state, and m_autoSwitch is replaced only when OnOK accepts them.
 */
#include "editor/AutoSwitchDlg.h"

#include "engine/ProfileNames.h"
#include "platform/Clock.h"
#include "platform/CommonControls.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "res/resource.h"

#include <commctrl.h>

namespace {

// The locale's time without seconds, which a switch at a minute has none of.
std::wstring ShortTimeFormat()
{
    wchar_t format[80] = L"";
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTTIME, format, 80) == 0)
        return {};
    return format;
}

// The next whole minute after now.
int NextMinute()
{
    const SYSTEMTIME now = DeviceLocalTime();
    // The remainder wraps at midnight: at 23:59 the sum is 1440, which gives 0, or 00:00.
    return (now.wHour * 60 + now.wMinute + 1) % kMinutesPerDay;
}

} // namespace

std::span<const MessageMapEntry> CAutoSwitchDlg::GetMessageMap() const
{
    static constexpr MessageMapEntry map[] = {
        OnCommand<&CAutoSwitchDlg::OnAt>(BN_CLICKED, IDC_AUTO_SWITCH_AT),
    };
    return map;
}

// The picker is a common control, whose class must exist before the
// dialog's window is created.
CAutoSwitchDlg::CAutoSwitchDlg(CWnd* parent) : CDialog(IDD_AUTO_SWITCH, parent)
{
    InitCommonControlClasses(ICC_DATE_CLASSES);
    m_bFullScreen = false;
}

void CAutoSwitchDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Control(dx, IDC_AUTO_SWITCH_AT, m_at);
    DDX_Control(dx, IDC_AUTO_SWITCH_TIME, m_time);
    // The seven day boxes need consecutive ids from Sunday on, since each id is computed from its
    // day.
    for (int day = 0; day < 7; ++day)
        DDX_Control(dx, IDC_AUTO_SWITCH_SUNDAY + day, m_days[static_cast<size_t>(day)]);
    DDX_Control(dx, IDC_AUTO_SWITCH_ON_POWER, m_onPower);
    DDX_Control(dx, IDC_AUTO_SWITCH_OFF_POWER, m_offPower);
}

BOOL CAutoSwitchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_AUTO_SWITCH_PROFILE,
                   Joined({L"Switch to ", ProfileTitle(m_profile, m_profileName),
                           L" on its own:"}));
    m_time.SetFormat(ShortTimeFormat());
    // Only the time of day is replaced below; today's date stays, so the picker is given a
    // complete, valid SYSTEMTIME.
    SYSTEMTIME time = DeviceLocalTime();
    // Counted in minutes since midnight: 450 gives 7 hours and 30 minutes.
    const int at = m_autoSwitch.at.value_or(NextMinute());
    time.wHour = static_cast<WORD>(at / 60);
    time.wMinute = static_cast<WORD>(at % 60);
    time.wSecond = time.wMilliseconds = 0;
    m_time.SetTime(time);
    m_at.SetCheck(m_autoSwitch.at ? BST_CHECKED : BST_UNCHECKED);
    const unsigned days = m_autoSwitch.at ? m_autoSwitch.days : kEveryDay;
    for (int day = 0; day < 7; ++day)
        m_days[static_cast<size_t>(day)].SetCheck(days & (1u << day) ? BST_CHECKED : BST_UNCHECKED);
    m_onPower.SetCheck(m_autoSwitch.power & kWhenPutOnPower ? BST_CHECKED : BST_UNCHECKED);
    m_offPower.SetCheck(m_autoSwitch.power & kWhenTakenOffPower ? BST_CHECKED : BST_UNCHECKED);
    EnableTime();
    CenterWindow();
    ::SetFocus(m_at.m_hWnd);
    // FALSE tells the dialog manager that the focus is already set; TRUE would have it choose the
    // control itself.
    return FALSE;
}

void CAutoSwitchDlg::OnAt()
{
    EnableTime();
}

void CAutoSwitchDlg::EnableTime()
{
    const BOOL enable = m_at.GetCheck() == BST_CHECKED;
    m_time.EnableWindow(enable);
    for (const CButton& day : m_days)
        day.EnableWindow(enable);
}

void CAutoSwitchDlg::OnOK()
{
    // Built apart from m_autoSwitch, so that the refusal below leaves the caller's value as it
    // was. With "At" unchecked, the time and days still showing are dropped.
    AutoSwitch chosen;
    if (m_at.GetCheck() == BST_CHECKED) {
        SYSTEMTIME time{};
        m_time.GetTime(time);
        chosen.at = time.wHour * 60 + time.wMinute;
        chosen.days = 0;
        // Bit 0 is Sunday: Monday and Wednesday checked give 2 | 8 = 10.
        for (int day = 0; day < 7; ++day)
            if (m_days[static_cast<size_t>(day)].GetCheck() == BST_CHECKED)
                chosen.days |= 1u << day;
        if (chosen.days == 0) {
            AfxMessageBox(L"Check at least one day for the switch at a time.", MB_OK);
            return;
        }
    }
    if (m_onPower.GetCheck() == BST_CHECKED)
        chosen.power |= kWhenPutOnPower;
    if (m_offPower.GetCheck() == BST_CHECKED)
        chosen.power |= kWhenTakenOffPower;
    m_autoSwitch = chosen;
    EndDialog(IDOK);
}
