#pragma once

#include "engine/SwitchOutcome.h"
#include "platform/WinApp.h"

// The program's exit code beside those of a switch (SwitchOutcome.h).
enum : int {
    kExitNoWindow = 3,  // the bar or Settings could not be shown (no display): nothing done
};

// What the user is told, on the error output where no box can be shown
// either, when the program's window cannot be made.
extern const wchar_t kNoWindowText[];

// The application: start-up reads the command line and runs the profile bar;
// the program ends when the bar's run does, with the bar's exit code.
class CSwitcherApp : public CWinApp {
public:
    BOOL InitInstance() override;
    int ExitInstance() override { return m_exitCode; }

private:
    int m_exitCode = kExitDone;
};

// Held by the Pivora that shows a window, for its whole life; unique to this
// program, so that no other program takes the name by accident.
inline constexpr wchar_t kInstanceName[] =
    L"Quenlor.Pivora.Instance.{5ede5180-40fe-45e6-90ff-9ca1c712ea12}";

// The application object, defined with the other process-wide objects.
extern CSwitcherApp theApp;
