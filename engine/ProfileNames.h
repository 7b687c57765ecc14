#pragma once
// The names that users give their profiles, as the program shows them: a
// name is at most kProfileNameLength characters, holds no control character
// and neither starts nor ends with a blank; an empty name is no name. A
// profile without a name is shown by its number alone, as it always was.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t kProfileNameLength = 32;

// The name that text stands for: cut at its first control character (a line
// break, a tab, a zero), without the blanks around it, and cut to
// kProfileNameLength characters (never between the two halves of a
// surrogate pair). Empty when nothing is left: no name.
std::wstring CleanProfileName(std::wstring_view text);

// Profile index (0..2) with its name, as a message names it: "Profile 2", or
// "Profile 2 (Work)"; ProfileNumberText is the part after "Profile ", for a
// message that names several ("Profiles 1 (Work) and 3").
std::wstring ProfileNumberText(int index, const std::wstring& name);
std::wstring ProfileTitle(int index, const std::wstring& name);

// The profile selector's entry for profile index: "Profile 2" without a
// name; with one, its number first, so that the bar's numbered icon is found
// by it: "2  Work".
std::wstring SelectorEntryText(int index, const std::wstring& name);
