#pragma once
// The file name of a profile's shortcut.

#include <string>

// "Pivora Profile N.lnk" (N = index + 1) for a profile without a name;
// "Pivora <name>.lnk" for one with a name, where each character that a file
// name cannot hold (\ / : * ? " < > | and control characters) is a blank.
// A name that leaves no letter of its own, only blanks, gives the number's
// file name, so that the file is never "Pivora .lnk" or worse.
std::wstring ShortcutFileName(int index, const std::wstring& name);
