#pragma once
// The application object: exactly one per process, constructed before start-up
// runs. Start-up is InitInstance; the program ends when it returns.

#include "platform/WaitIndicator.h"
#include "platform/Wnd.h"

#include <atomic>
#include <string>

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start-up; answering false ends the program.
    virtual BOOL InitInstance() { return FALSE; }
    // Called once start-up has returned; answers the program's exit code
    // (0: no failure).
    virtual int ExitInstance() { return 0; }

    // Shows the wait cursor until the matching EndWaitCursor. Either may be
    // called from any thread: the cursor is set on the main window's thread,
    // which also shows it in the middle of the screen (CWaitIndicator) once
    // the wait has lasted m_waitPictureDelayMs.
    void BeginWaitCursor();
    void EndWaitCursor();
    bool IsWaitCursorShown() const { return m_waitCount.load() > 0; }
    // Sets the cursor that the wait count calls for; the main window's thread only.
    void RestoreWaitCursor() const;

    // The application opens the indicator on the thread that runs its main
    // window, for the whole run (CWaitIndicatorScope): while it is open, that
    // thread shows the waits that any thread begins. Without it the cursor
    // alone is set, on the thread that begins or ends the wait, since no
    // thread is sure to handle messages while it lasts.
    void OpenWaitIndicator() { m_waitIndicator.Open(); }
    void CloseWaitIndicator() { m_waitIndicator.Close(); }

    // How long a wait lasts before its picture shows in the middle of the
    // screen: a quicker one shows none, so that it does not flicker.
    UINT m_waitPictureDelayMs = 200;

    // The argument string: the command line without the program's own path.
    std::wstring m_lpCmdLine;
    // The window whose run is the application's life; not owned.
    CWnd* m_pMainWnd = nullptr;

private:
    void HandOnWaitState(bool waiting);

    std::atomic<int> m_waitCount{0};
    CWaitIndicator m_waitIndicator;
};

CWinApp* AfxGetApp();

// Shows the application's wait cursor for its lifetime, on any thread,
// however the scope is left.
class CWaitCursor {
public:
    CWaitCursor() : m_app(AfxGetApp())
    {
        if (m_app)
            m_app->BeginWaitCursor();
    }
    ~CWaitCursor()
    {
        if (m_app)
            m_app->EndWaitCursor();
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    CWinApp* m_app;
};

// Opens the application's wait indicator on the calling thread for its
// lifetime, however the scope is left; nothing without an application.
class CWaitIndicatorScope {
public:
    explicit CWaitIndicatorScope(CWinApp* app) : m_app(app)
    {
        if (m_app)
            m_app->OpenWaitIndicator();
    }
    ~CWaitIndicatorScope()
    {
        if (m_app)
            m_app->CloseWaitIndicator();
    }
    CWaitIndicatorScope(const CWaitIndicatorScope&) = delete;
    CWaitIndicatorScope& operator=(const CWaitIndicatorScope&) = delete;

private:
    CWinApp* m_app;
};

// The body of wWinMain: runs the application object's start-up, then lets
// the sends of its broadcasts end (FinishBroadcasts).
int AfxWinMain(LPWSTR commandLine);
