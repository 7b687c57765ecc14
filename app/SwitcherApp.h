#pragma once

#include "platform/WinApp.h"

// The application: start-up reads the command line and runs the profile bar;
// the program ends when the bar's run does.
class CSwitcherApp : public CWinApp {
public:
    BOOL InitInstance() override;
};

// The application object, defined with the other process-wide objects.
extern CSwitcherApp theApp;
