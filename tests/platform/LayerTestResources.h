#pragma once
// The resources of the layer's own tests, named once for the .rc file and the tests.

// A dialog with the two controls that the layer routes by default: an OK
// button (IDOK) and a Close icon, a notifying static (IDCANCEL).
#define IDD_LAYER_TEST 100
