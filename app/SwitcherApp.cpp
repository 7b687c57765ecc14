#include "app/SwitcherApp.h"

#include "app/ProfileBarDlg.h"
#include "app/ShortcutSwitch.h"
#include "app/StartMode.h"
#include "engine/SwitchPlan.h"
#include "platform/MessageBox.h"
#include "platform/SingleInstance.h"

namespace {

// How long a second start waits for the running Pivora to show its window
// (one that is still starting has none yet) before it starts on its own.
constexpr DWORD kInstanceWaitMs = 5000;

} // namespace

const wchar_t kNoWindowText[] = L"No window can be opened here. Nothing was changed.";

// Two editors of the store would undo each other's saves: a start that would
// show a window brings the running Pivora's front window forward instead and
// ends. Switches run one after another, as many as are started. Every run
// ends by making the notifications of the automatic switches follow the
// stored profiles, so that a switch at a time plans the next one: after the
// run, so that no switch waits for it.
//
// A switch (start modes 1..3) makes no window: the bar would never be seen,
// and its making is a third of a shortcut's tap.
BOOL CSwitcherApp::InitInstance()
{
    const StartMode mode = ParseStartMode(m_lpCmdLine);
    if (PlansOnly(mode)) {
        PlanAutomaticSwitches();
        return FALSE;
    }
    if (SwitchesProfile(mode)) {
        m_exitCode = SwitchWithoutWindow(mode);
        PlanAutomaticSwitches();
        return FALSE;
    }
    CSingleInstance instance(kInstanceName);
    if (!instance.Claim(kInstanceWaitMs))
        return FALSE;
    CProfileBarDlg bar(nullptr);
    bar.m_bFullScreen = false;
    bar.m_mode = mode;
    m_pMainWnd = &bar;
    INT_PTR run = -1;
    {
        // The bar's thread shows the waits from its initialisation on (a
        // start mode switches from there), for as long as it runs.
        const CWaitIndicatorScope waits(this);
        run = bar.DoModal();
    }
    m_pMainWnd = nullptr;
    m_exitCode = bar.ExitCode();
    if (run == -1) {
        AfxMessageBox(kNoWindowText, MB_OK);
        m_exitCode = kExitNoWindow;
    }
    PlanAutomaticSwitches();
    return FALSE;
}
