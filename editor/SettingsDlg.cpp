#include "editor/SettingsDlg.h"

#include "res/resource.h"

CSettingsDlg::CSettingsDlg(CWnd* parent) : CDialog(IDD_SETTINGS, parent)
{
}
