#pragma once
// The Win32 calls that the profile engine makes, with nothing around them:
// what the benchmarks hold the engine, the dialogs and pivora.exe against.

#include <string>
#include <utility>
#include <vector>

// The names of the Today items, in the registry's order.
std::vector<std::wstring> BareItemNames();
// The items that the editor offers: not excluded by name, and naming no
// library or one that exists.
std::vector<std::wstring> BareCatalogue();
// The non-empty names stored for profile number (1..3), in their order.
std::vector<std::wstring> BareProfile(int number);
// The same names read as a reader of the whole key reads them: each value
// enumerated with its data, the names placed by their numbers.
std::vector<std::wstring> BareProfileEnumerated(int number);
// Whether an item's "Enabled" holds the DWORD 1, the Today screen's reading.
bool BareIsEnabled(const std::wstring& name);
// Each item's name, in the registry's order, and its "Enabled" as
// BareIsEnabled reads it, in one enumeration of the Items key, each item's
// key opened relative to it.
std::vector<std::pair<std::wstring, bool>> BareItemsEnabled();
// Writes an item's "Enabled" value and flushes its key.
void BareSetEnabled(const std::wstring& name, unsigned long enabled);
// Writes names as the values Today1, Today2, ... of the key path below
// HKEY_CURRENT_USER, creating it, and flushes it.
void BareWriteProfile(const std::wstring& path, const std::vector<std::wstring>& names);
// Every item's "Enabled" read in the same open as its "Dll": the names of the
// items that the editor offers, as BareCatalogue answers them, and in enabled
// the names of the items whose "Enabled" holds the DWORD 1.
std::vector<std::wstring> BareCatalogue(std::vector<std::wstring>& enabled);
// The Today screen's reload broadcast in one call of the system's, which
// waits for one window after another. The engine sends it to every window at
// once, with one bound for all.
void BareBroadcast();
// The screen kept for the switch's undo, as the engine keeps it, then the
// profile's items enabled, then every other item disabled, then the
// broadcast.
void BareSwitch(const std::vector<std::wstring>& profile);
// The same for a profile that keeps an order: the screen kept, then each of
// the profile's items enabled and given its "Order", 0, 1, 2, ..., in one
// open and one flush, then every other item disabled.
void BareSwitchInOrder(const std::vector<std::wstring>& profile);
