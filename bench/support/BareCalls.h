#pragma once
// The registry reads of the profile engine made by bare Win32 calls, with
// nothing around them: what the benchmarks hold the engine and the dialogs
// against.

#include <string>
#include <vector>

// The names of the Today items, in the registry's order.
std::vector<std::wstring> BareItemNames();
// The items that the editor offers: not excluded by name, and naming no
// library or one that exists.
std::vector<std::wstring> BareCatalogue();
// The non-empty names stored for profile number (1..3), in their order.
std::vector<std::wstring> BareProfile(int number);
