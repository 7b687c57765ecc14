#pragma once
// The resources of the layer's own tests, named once for the .rc file and the tests.

// A dialog with the two controls that the layer routes by default: an OK
// button (IDOK) and a Close icon, a notifying static (IDCANCEL).
#define IDD_LAYER_TEST 100

// A menu bar: a drop-down button "Menu" (ID_LAYER_MENU) whose pop-up holds
// "First" and "Second".
#define IDR_LAYER_MENUBAR 101
#define IDS_LAYER_MENU 102
#define ID_LAYER_MENU 1001
#define ID_LAYER_FIRST 1002
#define ID_LAYER_SECOND 1003
