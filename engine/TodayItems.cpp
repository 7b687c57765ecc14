#include "engine/TodayItems.h"

#include "engine/ProfileLock.h"
#include "platform/Broadcast.h"
#include "platform/Files.h"
#include "platform/Registry.h"

#include <windows.h>

#include <algorithm>
#include <set>
#include <vector>

const wchar_t kTodayItemsKey[] = L"Software\\Microsoft\\Today\\Items";

namespace {

// How long, from the start of the refresh, a window that was busy or hung
// meanwhile still gets it later on, for as long as the process lasts.
constexpr DWORD kRefreshDeliveryBoundMs = 30000;
// The Today screen reloads on WM_WININICHANGE with this wParam.
constexpr WPARAM kTodayReloadFlag = 0xF2;

// Items that the editor never offers, whatever their keys hold. The quotes
// are part of the second name.
const wchar_t* const kExcludedItems[] = {L"Pocket MSN", L"\"Internet Calling\""};

bool IsExcluded(const TodayItemName& name)
{
    for (const wchar_t* excluded : kExcludedItems)
        if (CompareNames(name, excluded) == 0)
            return true;
    return false;
}

// An item is one direct subkey of the Items key. A name that holds a
// backslash would reach a key below an item (or the Items key itself, for an
// empty name) and names no item.
bool IsItemName(const TodayItemName& name)
{
    return !name.empty() && name.find(L'\\') == std::wstring::npos;
}

std::wstring ItemKeyPath(const TodayItemName& name)
{
    return std::wstring(kTodayItemsKey) + L"\\" + name;
}

// The names of all items, or none when the Items key cannot be opened. The key
// is closed before the caller touches any item.
ProfileList ReadItemNames()
{
    ProfileList names;
    CRegKey items;
    if (items.Open(HKEY_LOCAL_MACHINE, kTodayItemsKey, KeyAccess::Read) != ERROR_SUCCESS)
        return names;
    std::wstring name;
    for (DWORD index = 0; items.EnumSubkey(index, name) == ERROR_SUCCESS; ++index)
        names.push_back(name);
    return names;
}

// An item is offered when it names no library, or when its library exists.
// A library named without a folder lives in \Windows\.
bool IsOffered(const TodayItemName& name)
{
    CRegKey item;
    if (item.Open(HKEY_LOCAL_MACHINE, ItemKeyPath(name), KeyAccess::Read) != ERROR_SUCCESS)
        return false;
    std::wstring library;
    if (!ReadStringValue(item, L"Dll", library))
        return true;
    if (library.find(L'\\') == std::wstring::npos)
        library.insert(0, L"\\Windows\\");
    return FileExists(library);
}

// Whether the item's "Enabled" holds the DWORD 1, as the Today screen reads it.
bool IsEnabled(const TodayItemName& name)
{
    CRegKey item;
    if (item.Open(HKEY_LOCAL_MACHINE, ItemKeyPath(name), KeyAccess::Read) != ERROR_SUCCESS)
        return false;
    DWORD value = 0;
    DWORD bytes = sizeof value;
    return item.QueryValue(L"Enabled", &value, bytes) == ERROR_SUCCESS && bytes == sizeof value &&
           value == 1;
}

// Writes the item's "Enabled", and its "Order" when one is given, and flushes
// the item: one open and one flush for both. False when the item does not
// exist (or the name names none) and nothing was written.
bool WriteTodayItem(const TodayItemName& name, bool enable, const DWORD* order)
{
    if (!IsItemName(name))
        return false;
    CRegKey item;
    if (item.Open(HKEY_LOCAL_MACHINE, ItemKeyPath(name), KeyAccess::Write) != ERROR_SUCCESS)
        return false;
    item.SetDword(L"Enabled", enable ? 1 : 0);
    if (order)
        item.SetDword(L"Order", *order);
    item.Flush();
    return true;
}

// Names in the order of CompareNames: whether a sorted list names an item is
// then a binary search, in the sense that the program compares names everywhere.
struct NameLess {
    bool operator()(const TodayItemName& a, const TodayItemName& b) const
    {
        return CompareNames(a, b) < 0;
    }
};

ProfileList SortedNames(ProfileList names)
{
    std::ranges::sort(names, NameLess{});
    return names;
}

bool Names(const ProfileList& sortedNames, const TodayItemName& item)
{
    return std::ranges::binary_search(sortedNames, item, NameLess{});
}

} // namespace

void SetTodayItemEnabled(const TodayItemName& name, bool enable)
{
    WriteTodayItem(name, enable, nullptr);
}

void DisableAllTodayItems()
{
    for (const TodayItemName& name : ReadItemNames())
        SetTodayItemEnabled(name, false);
}

// A profile that keeps an order numbers its items as it enables them: each
// item that exists, at its first name, takes the next "Order" from 0, so an
// item that is gone leaves no gap. A name given again is only enabled again.
void EnableProfileItems(int index)
{
    if (!IsProfileIndex(index))
        return;
    const ProfileList& profile = g_barProfiles[index];
    std::set<TodayItemName, NameLess> ordered;
    DWORD order = 0;
    for (const TodayItemName& name : profile) {
        if (!profile.keepsOrder || ordered.contains(name))
            SetTodayItemEnabled(name, true);
        else if (WriteTodayItem(name, true, &order)) {
            ordered.insert(name);
            ++order;
        }
    }
}

void SwitchToProfile(int index)
{
    if (!IsProfileIndex(index))
        return;
    DisableAllTodayItems();
    EnableProfileItems(index);
}

bool SwitchExclusively(int index)
{
    const CProfileLock exclusive;
    if (!exclusive.IsHeld())
        return false;
    SwitchToProfile(index);
    RefreshTodayScreen();
    return true;
}

int FindActiveProfile()
{
    const ProfileList items = ReadItemNames();
    std::vector<bool> enabled;
    for (const TodayItemName& item : items)
        enabled.push_back(IsEnabled(item));
    for (int index = 0; index < kProfileCount; ++index) {
        const ProfileList names = SortedNames(g_barProfiles[index]);
        bool matches = true;
        for (size_t at = 0; at < items.size() && matches; ++at)
            matches = Names(names, items[at]) == enabled[at];
        if (matches)
            return index;
    }
    return -1;
}

void RefreshTodayScreen()
{
    // Every window hears it at once: a slow or hung window delays the switch
    // by the bound at most, however many there are, and none holds up the
    // Today screen; one that is busy now still hears it once it is free.
    BroadcastWithin(WM_WININICHANGE, kTodayReloadFlag, 0, kRefreshBoundMs,
                    kRefreshDeliveryBoundMs);
}

void BuildItemCatalogue()
{
    ProfileList candidates = ReadItemNames();
    std::erase_if(candidates, IsExcluded);
    for (const TodayItemName& name : candidates)
        if (IsOffered(name))
            g_itemCatalogue.push_back(name);
}

// The first-file search takes a path holding a wildcard as a pattern and
// answers for whatever matches it: such a path names no file.
bool FileExists(const std::wstring& path)
{
    if (path.find_first_of(L"*?") != std::wstring::npos)
        return false;
    CFileSearch search;
    return search.First(path);
}
