#pragma once
// What the device's Today screen shows: the items under HKEY_LOCAL_MACHINE
// "Software\Microsoft\Today\Items" whose DWORD "Enabled" is 1. Items with a
// DWORD "Order" come first, by that value; the others follow; names, without
// regard to case, settle the rest.

#include <string>
#include <vector>

std::vector<std::wstring> ReadShownItems();
