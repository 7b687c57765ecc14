#include "platform/WinApp.h"

#include "platform/Dialog.h"

namespace {

CWinApp* g_theApp = nullptr;

} // namespace

CWinApp::CWinApp(const wchar_t*)
{
    g_theApp = this;
}

CWinApp::~CWinApp()
{
    if (g_theApp == this)
        g_theApp = nullptr;
}

void CWinApp::BeginWaitCursor()
{
    ++m_waitCount;
    UpdateWaitCursor();
}

void CWinApp::EndWaitCursor()
{
    if (m_waitCount > 0)
        --m_waitCount;
    UpdateWaitCursor();
}

void CWinApp::RestoreWaitCursor() const
{
    ::SetCursor(::LoadCursorW(nullptr, IsWaitCursorShown() ? IDC_WAIT : IDC_ARROW));
}

void CWinApp::UpdateWaitCursor()
{
    const HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    if (main && ::GetWindowThreadProcessId(main, nullptr) != ::GetCurrentThreadId())
        ::PostMessageW(main, CDialog::kRestoreWaitCursorMessage, 0, 0);
    else
        RestoreWaitCursor();
}

CWinApp* AfxGetApp()
{
    return g_theApp;
}

int AfxWinMain(HINSTANCE instance, LPWSTR commandLine)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    app->m_hInstance = instance;
    app->m_lpCmdLine = commandLine ? commandLine : L"";
    app->InitInstance();
    return 0;
}
