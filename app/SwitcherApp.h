#pragma once

#include "platform/WinApp.h"

// The application: start-up reads the command line and runs the profile bar;
// the program ends when the bar's run does.
class CSwitcherApp : public CWinApp {
public:
    BOOL InitInstance() override;
};

// Held by the Pivora that shows a window, for its whole life; unique to this
// program, so that no other program takes the name by accident.
inline constexpr wchar_t kInstanceName[] =
    L"Quenlor.Pivora.Instance.{5ede5180-40fe-45e6-90ff-9ca1c712ea12}";

// The application object, defined with the other process-wide objects.
extern CSwitcherApp theApp;
