/*
 * Defines the engine's shared objects, with explicit priorities because the language leaves the
 * order of construction open between source files.
 */
#include "engine/Profiles.h"

ProfileSet g_barProfiles [[gnu::init_priority(kProfileObjectsPriority)]];
const std::wstring g_version [[gnu::init_priority(kProfileObjectsPriority + 1)]] = L"0.2";
const std::wstring g_appKey [[gnu::init_priority(kProfileObjectsPriority + 2)]] =
    L"Software\\Quenlor\\Pivora";
ProfileList g_itemCatalogue [[gnu::init_priority(kProfileObjectsPriority + 3)]];
ProfileSet g_editProfiles [[gnu::init_priority(kProfileObjectsPriority + 4)]];
