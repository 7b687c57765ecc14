#include "platform/WinApp.h"

#include "platform/Broadcast.h"
#include "platform/Dialog.h"

namespace {

CWinApp* g_theApp = nullptr;

} // namespace

CWinApp::CWinApp()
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
    HandWaitStateToMainThread(true);
}

// The check and the decrement are one step, so that ends on two threads at
// once never take the count below zero.
void CWinApp::EndWaitCursor()
{
    int count = m_waitCount.load();
    while (count > 0 && !m_waitCount.compare_exchange_weak(count, count - 1)) {
    }
    HandWaitStateToMainThread(count > 1);
}

void CWinApp::RestoreWaitCursor() const
{
    ::SetCursor(::LoadCursorW(nullptr, IsWaitCursorShown() ? IDC_WAIT : IDC_ARROW));
}

void CWinApp::ApplyWaitState(bool waiting)
{
    ::SetCursor(::LoadCursorW(nullptr, waiting ? IDC_WAIT : IDC_ARROW));
    if (waiting)
        m_waitIndicator.ShowAfter(m_waitPictureDelayMs);
    else
        m_waitIndicator.Hide();
}

// Applies the state on the main window's thread, posting it there from any
// other. The state travels with the message, so that a wait that has already ended
// when its beginning is handled still shows, until its end is handled.
// Without a main window there is no thread that is sure to handle messages
// while the wait lasts: the cursor alone is set.
void CWinApp::HandWaitStateToMainThread(bool waiting)
{
    const HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    if (!main)
        RestoreWaitCursor();
    else if (!IsWindowOnCallingThread(main))
        ::PostMessageW(main, CDialog::kWaitStateMessage, waiting, 0);
    else
        ApplyWaitState(waiting);
}

CWinApp* AfxGetApp()
{
    return g_theApp;
}

int AfxWinMain(LPWSTR commandLine)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    app->m_lpCmdLine = commandLine ? commandLine : L"";
    app->InitInstance();
    // A window that was busy during a broadcast still gets it before the end.
    FinishBroadcasts();
    return 0;
}
