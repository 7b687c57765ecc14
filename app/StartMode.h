#pragma once
// What the command line asks of the program.

#include <string>

// -1: show the bar; 0: open Settings at once; 1..3: switch to that profile.
using StartMode = int;

constexpr StartMode kStartModeNone = -1;

// The argument string, trimmed of white space, must equal "-p0".."-p3" as a
// whole; anything else shows the bar.
StartMode ParseStartMode(const std::wstring& arguments);
