/*
 * Runs the profile bar modally on a second thread while the calling test thread drives it through
 * a callback. The two threads share the bar object and an atomic flag that tells when the modal
 * run is over. Once the callback returns, the caller waits for that flag, closes whatever is still
 * open, joins the thread and only then reads the results.
 */
#include "tests/app/BarRun.h"

#include "app/ProfileBarDlg.h"
#include "platform/WinApp.h"
#include "tests/support/Ui.h"

#include <atomic>

namespace {

// The bar and the watch of the run on this thread, for its hook.
thread_local const CProfileBarDlg* t_bar = nullptr;
thread_local const BarThreadWatch* t_watch = nullptr;

LRESULT CALLBACK WatchBarThread(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && t_bar && t_watch)
        (*t_watch)(*call, call->hwnd == t_bar->m_hWnd);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

BarRunEnd RunProfileBar(int mode, const std::function<void(DWORD thread, HWND bar)>& act,
                        const BarThreadWatch& watch)
{
    CProfileBarDlg bar(nullptr);
    bar.m_bFullScreen = false;
    bar.m_mode = mode;
    BarRunEnd end;
    std::atomic<bool> ended{false};
    UiThread ui([&] {
        HHOOK hook = nullptr;
        if (watch) {
            t_bar = &bar;
            t_watch = &watch;
            // Installed before DoModal, so that the watch also sees messages sent while the bar is
            // being created. This hook type sees sent messages, not posted ones as they are
            // retrieved.
            hook = ::SetWindowsHookExW(WH_CALLWNDPROC, WatchBarThread, nullptr,
                                       ::GetCurrentThreadId());
        }
        AfxGetApp()->m_pMainWnd = &bar;
        {
            // As the application runs its main window.
            const CWaitIndicatorScope waits(AfxGetApp());
            end.result = bar.DoModal();
        }
        AfxGetApp()->m_pMainWnd = nullptr;
        if (hook)
            ::UnhookWindowsHookEx(hook);
        t_bar = nullptr;
        t_watch = nullptr;
        ended = true;
    });
    // The flag also ends this wait if the run finishes early; act is then still called, and its
    // window may be null.
    if (WaitUntil([&] { return bar.m_hWnd != nullptr || ended; }))
        act(ui.Id(), bar.m_hWnd);
    // The run gets 10 seconds to end by itself, then a round of closing every 2 seconds.
    for (int waitMs = 10000; !WaitUntil([&] { return ended.load(); }, waitMs); waitMs = 2000) {
        if (const HWND box = WaitForMessageBox(ui.Id(), 0))
            CloseMessageBox(box);
        if (const HWND settings = FindThreadWindow(ui.Id(), TitleIs(L"Settings")))
            ::PostMessageW(settings, WM_COMMAND, IDCANCEL, 0);
        if (bar.m_hWnd)
            ::PostMessageW(bar.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    }
    ui.Join();
    end.autoClose = bar.m_autoClose;
    end.exitCode = bar.ExitCode();
    return end;
}

BarRunEnd RunOpenProfileBar(const std::function<void(DWORD thread, HWND bar)>& act)
{
    // A failed ASSERT leaves only this lambda: act is skipped, and RunProfileBar still closes the
    // bar and joins its thread.
    return RunProfileBar(-1, [&act](DWORD thread, HWND bar) {
        ASSERT_TRUE(WaitForVisible(&bar));
        ASSERT_TRUE(ComesToTheFront(bar));
        ASSERT_TRUE(WaitUntil([&] { return ::GetParent(FocusOf(thread)) == bar; }))
            << "no icon has the keyboard focus";
        act(thread, bar);
    });
}

void TapIcon(HWND bar, int icon, WORD code)
{
    ::PostMessageW(bar, WM_COMMAND, MAKEWPARAM(icon, code),
                   reinterpret_cast<LPARAM>(::GetDlgItem(bar, icon)));
}
