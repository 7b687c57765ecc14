#pragma once
// The Pocket PC shell's services, as far as the program uses them.

#include <windows.h>

#include <string>

// The device's window style that keeps the shell from giving a window its
// navigation bar's "Done" button.
constexpr DWORD WS_NONAVDONEBUTTON = 0x00010000;

// The shell's "Done" button of a window: SHDB_HIDE takes it away.
constexpr DWORD SHDB_HIDE = 2;
// Full-screen requests for a window: SHFS_HIDESIPBUTTON hides the input panel's button.
constexpr DWORD SHFS_HIDESIPBUTTON = 8;

// What a window asks of the input panel: SIP_UP as one of its edit boxes
// takes the focus, SIP_DOWN as it loses it.
enum SIPSTATE { SIP_UP = 0, SIP_DOWN = 1 };

// The host has neither a navigation bar nor an input panel: these calls
// leave the window as it is and answer success, as the device does for a
// window that already looks that way.
BOOL SHDoneButton(HWND hwnd, DWORD state);
BOOL SHFullScreen(HWND hwnd, DWORD state);
BOOL SHSipPreference(HWND hwnd, SIPSTATE state);

// The path of a special folder (CSIDL_STARTMENU, CSIDL_PROGRAMS), without a
// trailing backslash; empty when the shell does not define it.
std::wstring SpecialFolderPath(int csidl);
