#include "platform/WinApp.h"

#include "platform/Broadcast.h"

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

// Only the first begin and the last end change what shows: a wait begun
// within another, or an end without a wait, leaves the cursor alone and
// costs no call into the system.
void CWinApp::BeginWaitCursor()
{
    if (m_waitCount++ == 0)
        HandOnWaitState(true);
}

// The check and the decrement are one step, so that ends on two threads at
// once never take the count below zero.
void CWinApp::EndWaitCursor()
{
    int count = m_waitCount.load();
    while (count > 0 && !m_waitCount.compare_exchange_weak(count, count - 1)) {
    }
    if (count == 1)
        HandOnWaitState(false);
}

void CWinApp::RestoreWaitCursor() const
{
    ::SetCursor(::LoadCursorW(nullptr, IsWaitCursorShown() ? IDC_WAIT : IDC_ARROW));
}

void CWinApp::HandOnWaitState(bool waiting)
{
    if (!m_waitIndicator.SetWaitState(waiting, m_waitPictureDelayMs))
        RestoreWaitCursor();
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
    const int exitCode = app->ExitInstance();
    // A window that was busy during a broadcast still gets it before the end.
    FinishBroadcasts();
    return exitCode;
}
