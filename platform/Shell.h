#pragma once
// The Pocket PC shell's services, as far as the program uses them.

#include <windows.h>

#include <optional>
#include <string>

// The device's window style that keeps the shell from giving a window its
// navigation bar's "Done" button.
constexpr DWORD WS_NONAVDONEBUTTON = 0x00010000;

// The shell's "Done" button of a window: SHDB_HIDE takes it away.
constexpr DWORD SHDB_HIDE = 2;
// Full-screen requests for a window: SHFS_HIDESIPBUTTON hides the input panel's button.
constexpr DWORD SHFS_HIDESIPBUTTON = 8;

// The host has neither a navigation bar nor an input panel: both calls leave
// the window as it is and answer success, as the device does for a window
// that already looks that way.
BOOL SHDoneButton(HWND hwnd, DWORD state);
BOOL SHFullScreen(HWND hwnd, DWORD state);

// The path of a special folder (CSIDL_STARTMENU, CSIDL_PROGRAMS), without a
// trailing backslash; empty when the shell does not define it.
std::wstring SpecialFolderPath(int csidl);

// A shortcut's target, a command line, in its two parts: the program's path,
// which the command line gives first and in double quotes, and the arguments,
// everything after the one blank that follows the closing quote.
struct ShortcutTarget {
    std::wstring program;
    std::wstring arguments;
};
// Empty unless target is a non-empty quoted program path, alone or followed by
// a blank and the arguments.
std::optional<ShortcutTarget> SplitShortcutTarget(const std::wstring& target);

// Writes a shell link at path that starts target (see SplitShortcutTarget),
// with the program's own icon, through the host's shell. A program path that
// a shell link cannot hold (MAX_PATH characters or more, or characters outside
// the system's ANSI code page) is written in its short form, which names the
// same file. A file already at path is replaced in one step once the new link
// is whole, and stays as it was otherwise. Answers true only when the link at
// path starts target; nothing of a failed attempt is left behind. The new
// link is made under a free name beside the old one first; such files that
// earlier writers left in the folder, killed before they ended, go first
// when no one holds them.
bool WriteShortcutFile(const std::wstring& path, const std::wstring& target);
