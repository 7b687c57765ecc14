#pragma once
// One instance of the program at a time, as device programs run: a second
// start brings the running instance's front window forward and ends.
//
// The instance holds a name of the session. The name alone proves nothing,
// since any program may hold it, nor does a window's title or class: the
// running instance is a process that runs this same program file, and only
// its windows are ever brought forward.

#include "platform/Handle.h"

#include <windows.h>

#include <string>

class CSingleInstance {
public:
    explicit CSingleInstance(std::wstring name) : m_name(std::move(name)) {}
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // True when this process goes on as the instance: it now holds the name
    // (until it ends), or the name's holder shows no window of this program
    // within waitMs (a holder that is no instance of ours cannot keep the
    // program from starting; it then runs unguarded). False when the running
    // instance's front window was brought forward: this process should end.
    bool Claim(DWORD waitMs);

private:
    std::wstring m_name;
    CHandle m_held;
};

// The front window (the window over all others of its own: a dialog or
// message box over the main window, else the main window) of another
// process that runs this program's file; null when there is none. The
// layer's wait-cursor picture is not one of a program's windows.
HWND FindRunningInstanceWindow();
