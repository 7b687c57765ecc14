// The process-wide objects, defined together so that they are constructed in
// this order before start-up runs and destroyed in the reverse order at exit.

#include "app/SwitcherApp.h"
#include "engine/Profiles.h"

CSwitcherApp theApp;
ProfileSet g_barProfiles;
const std::wstring g_version = L"0.2";
const std::wstring g_appKey = L"Software\\Quenlor\\Pivora";
ProfileList g_itemCatalogue;
ProfileSet g_editProfiles;
