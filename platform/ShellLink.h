#pragma once
// Shell links (.lnk files) written through the host's shell: the device's
// shortcuts, as the program makes them.

#include <optional>
#include <string>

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
