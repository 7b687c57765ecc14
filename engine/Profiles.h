#pragma once
// The types that the profile engine shares with the rest of the program.

#include "engine/AutoSwitch.h"
#include "platform/Names.h"

#include <array>
#include <string>
#include <vector>

// The name of one subkey of the Today Items key. Names compare by
// CompareNames, as the registry compares them: a stored profile name matches
// its Today item however its case was written.
using TodayItemName = std::wstring;

// Item names in insertion order; duplicates are kept. A profile taken from
// the Today screen, or put in order in Settings, also keeps an order: a
// switch to it puts its items on the Today screen in the order of its names.
// A profile may also ask to be switched to on its own (autoSwitch), and may
// have a name of the user's (ProfileNames.h), empty for none.
struct ProfileList : std::vector<TodayItemName> {
    using std::vector<TodayItemName>::vector;
    ProfileList() = default;
    // Names alone keep no order.
    ProfileList(std::vector<TodayItemName> names) : std::vector<TodayItemName>(std::move(names)) {}
    // An empty profile keeps no order, asks for no switch and has no name.
    void clear()
    {
        std::vector<TodayItemName>::clear();
        keepsOrder = false;
        autoSwitch = {};
        name.clear();
    }
    bool keepsOrder = false;
    AutoSwitch autoSwitch;
    std::wstring name;
    friend bool operator==(const ProfileList&, const ProfileList&) = default;
    friend bool operator==(const ProfileList& list, const std::vector<TodayItemName>& names)
    {
        return !list.keepsOrder && list.name.empty() &&
               static_cast<const std::vector<TodayItemName>&>(list) == names;
    }
};

// Profiles 1..3 at index 0..2.
using ProfileSet = std::array<ProfileList, 3>;

constexpr int kProfileCount = 3;

constexpr bool IsProfileIndex(int index)
{
    return index >= 0 && index < kProfileCount;
}

// Process-wide objects, constructed in this order, at the init_priority
// kProfileObjectsPriority and the four numbers after it, before every object
// without a priority, and destroyed in the reverse order.
constexpr int kProfileObjectsPriority = 201;
extern ProfileSet g_barProfiles;      // the profile bar's copy of the store
extern const std::wstring g_version;  // "0.2"
extern const std::wstring g_appKey;   // the store's key below HKEY_CURRENT_USER
extern ProfileList g_itemCatalogue;   // the Today items that the editor offers
extern ProfileSet g_editProfiles;     // the editor's copy of the store
