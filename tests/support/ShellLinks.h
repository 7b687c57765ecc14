#pragma once
// Reading a shell link back through the host's shell, as a launcher reads it.

#include <optional>
#include <string>

struct ShellLinkContent {
    std::wstring program;
    std::wstring arguments;
    std::wstring iconPath;
    int iconIndex = -1;
};

// What the link at path starts; empty when the shell cannot load it as a link.
std::optional<ShellLinkContent> ReadShellLink(const std::wstring& path);
