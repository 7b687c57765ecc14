/*
 * Holds the shared profile lists and strings, built in a fixed order, and the case-blind
 * comparison behind name matching and sorting.
 */
#include "engine/Profiles.h"

#include <windows.h>

ProfileSet g_barProfiles [[gnu::init_priority(kProfileObjectsPriority)]];
// Const alone would keep this local to the file; the extern declaration in Profiles.h gives it
// external linkage.
const std::wstring g_version [[gnu::init_priority(kProfileObjectsPriority + 1)]] = L"0.2";
const std::wstring g_appKey [[gnu::init_priority(kProfileObjectsPriority + 2)]] =
    L"Software\\Quenlor\\Pivora";
ProfileList g_itemCatalogue [[gnu::init_priority(kProfileObjectsPriority + 3)]];
ProfileSet g_editProfiles [[gnu::init_priority(kProfileObjectsPriority + 4)]];

// Subtracting CSTR_EQUAL turns 1, 2 and 3 into -1, 0 and 1, so callers test only the sign.
int CompareNames(const std::wstring& a, const std::wstring& b)
{
    // CSTR_LESS_THAN, CSTR_EQUAL and CSTR_GREATER_THAN are 1, 2 and 3.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) -
           CSTR_EQUAL;
}
