// write_shortcut.exe PATH PROGRAM ARGUMENTS: writes the shell link at PATH
// that starts PROGRAM with ARGUMENTS, through the writer that Settings uses
// for a profile's shortcut; for the demo's scripts, which have no stylus.
// Exit code 0 when the link is written, 1 when it is not, 2 for a wrong call.

#include "platform/ShellLink.h"

#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4)
        return 2;
    const std::wstring target = L"\"" + std::wstring(argv[2]) + L"\" " + argv[3];
    return WriteShortcutFile(argv[1], target) ? 0 : 1;
}
