#pragma once
// How the system compares the names of keys and files.

#include <string>

// The one comparison of names and paths: negative, zero (equal) or positive.
// It ignores letter case and applies no locale rules, the way the registry
// compares key names and the file system compares file names, so a name
// matches its key or file however its case was written, and "Games2" sorts
// before "Games\Cards" (the digit is below the backslash).
int CompareNames(const std::wstring& a, const std::wstring& b);
