#include "app/ShortcutSwitch.h"

#include "app/SwitcherApp.h"
#include "engine/ProfileLock.h"
#include "engine/SwitchRequest.h"
#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "platform/WinApp.h"

// The wait cursor is begun on this thread, which opens the picture and lets
// its timer come due while it waits for the worker; a profile that could not
// be read is not switched to. A note of an unfinished save that the read set
// aside is told once, before the switch, as the bar tells it.
int SwitchWithoutWindow(StartMode mode)
{
    const int index = mode - 1;
    const CSwitchRequest request(SwitchAsked::ProgramStart);
    const StoreRead read = LoadBarProfiles();
    if (!read.note.empty())
        AfxMessageBox(read.note, MB_OK);
    SwitchOutcome outcome;
    if (read.Read(index)) {
        CWinApp* const app = AfxGetApp();
        if (app)
            app->OpenWaitIndicator();
        {
            const CWaitCursor wait;
            if (!RunWaitingForWorker(
                    [&outcome, index, &request] { outcome = SwitchExclusively(index, request); }))
                outcome = FailedSwitch();
        }
        if (app)
            app->CloseWaitIndicator();
    }
    ClearBarProfiles();
    TellSwitchOutcome(outcome, read, index);
    return SwitchExitCode(outcome);
}

void TellSwitchOutcome(const SwitchOutcome& outcome, const StoreRead& read, int index)
{
    if (outcome.failed)
        AfxMessageBox(kSwitchFailedText, MB_OK);
    else if (!outcome.ran)
        AfxMessageBox(!IsProfileIndex(index) || read.Read(index) ? std::wstring(kProfilesBusyText)
                                                                  : StoreReadText(read, index),
                      MB_OK);
    else if (outcome.nothingToUndo)
        AfxMessageBox(kNothingToUndoText, MB_OK);
    else if (!outcome.refused.empty())
        AfxMessageBox(RefusedItemsText(outcome.refused), MB_OK);
}

int SwitchExitCode(const SwitchOutcome& outcome)
{
    if (outcome.failed)
        return kExitPartlySwitched;
    if (!outcome.ran || outcome.nothingToUndo)
        return kExitNotSwitched;
    return outcome.refused.empty() ? kExitDone : kExitPartlySwitched;
}
