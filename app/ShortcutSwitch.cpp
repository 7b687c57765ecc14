#include "app/ShortcutSwitch.h"

#include "engine/SwitchRequest.h"
#include "engine/SwitchRun.h"
#include "engine/TodayItems.h"
#include "platform/MessageBox.h"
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
        const CWaitIndicatorScope waits(AfxGetApp());
        CSwitchRun run([index, &request] { return SwitchExclusively(index, request); });
        outcome = run.Finish();
    }
    ClearBarProfiles();
    TellSwitchOutcome(outcome, read, index);
    return SwitchExitCode(outcome);
}

void TellSwitchOutcome(const SwitchOutcome& outcome, const StoreRead& read, int index)
{
    if (const std::wstring text = SwitchOutcomeText(outcome, &read, index); !text.empty())
        AfxMessageBox(text, MB_OK);
}
