#pragma once

#include <string>

// Asks for a folder in the Save Shortcut dialog and writes there the shortcut
// that starts this program with "-pN" (N = index + 1), named for the profile
// (ShortcutFileName: "Pivora Work.lnk", "Pivora Profile N.lnk" without a name).
// A shortcut of that name in the folder is replaced once the new one is
// whole; one that cannot be written leaves the old as it was. Tells the user whether
// the shortcut was written; a cancelled dialog shows and changes nothing.
// The caller passes its profile selector's index, 0..2.
void CreateProfileShortcut(int index, const std::wstring& name);
