#pragma once
// The fastest fill of a sorted check-box list, the reference that the
// Settings dialog's list is held against. The list sorts every new row into
// its place by searching from its top row, and with its drawing on it
// scrolls and redraws for every row. Rows handed over in descending order
// with the drawing held off each stop at the top row, and nothing is drawn
// until the end. The checks follow, each row looked up among the sorted
// names at the place where the fill put it.

#include <windows.h>

#include <string>
#include <vector>

// A visible list view of the Settings dialog's styles, one column and check
// boxes, as a child of parent at place; null when it cannot be created.
HWND CreateCheckList(HWND parent, const RECT& place);
// Fills the empty list with rows and checks those that `checked` names
// (item names are unique up to letter case, as registry key names are);
// answers how many rows it checked.
int FillCheckList(HWND list, std::vector<std::wstring> rows, std::vector<std::wstring> checked);
