#include "app/SwitcherApp.h"

#include "app/ProfileBarDlg.h"
#include "app/StartMode.h"

BOOL CSwitcherApp::InitInstance()
{
    const StartMode mode = ParseStartMode(m_lpCmdLine);
    CProfileBarDlg bar(nullptr);
    bar.m_bFullScreen = false;
    bar.m_mode = mode;
    m_pMainWnd = &bar;
    bar.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
