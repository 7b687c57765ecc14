#pragma once
// The test device: its Today items below HKEY_LOCAL_MACHINE and its stored
// profiles below HKEY_CURRENT_USER, written the way the device holds them,
// into whatever those roots are for the process (a RegistrySandbox, or the
// real keys of the prefix for whole programs).

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

inline constexpr wchar_t kDeviceItemsKey[] = L"Software\\Microsoft\\Today\\Items";
inline constexpr wchar_t kDeviceStoreKey[] = L"Software\\Quenlor\\Pivora";

// The key path of a Today item, or of profile index (0..2) of the store.
std::wstring DeviceItemPath(const std::wstring& name);
std::wstring DeviceProfilePath(int index);

// One Today item. Without "Enabled" it has never been switched; without
// "Order" the Today screen shows it after the ordered ones; its library,
// "Dll", is a device path, and a file that need not exist.
struct DeviceItem {
    std::wstring name;
    std::optional<DWORD> enabled;
    std::optional<DWORD> order = std::nullopt;
    std::optional<std::wstring> library = std::nullopt;
};

using ProfileNames = std::vector<std::wstring>;

struct DeviceSeed {
    std::vector<DeviceItem> items = {};
    // Profile 1, 2 and 3 in order: each given one is stored, an empty one as
    // a key without values; one not given is not stored.
    std::vector<ProfileNames> profiles = {};
};

// Writes the items and profiles over what the roots hold: the keys it writes
// are created, nothing else is removed.
void SeedDevice(const DeviceSeed& seed);
// Removes the Today items and the store that the roots hold first, so that
// the device holds the seed alone, as after a test that changed it.
void SeedFreshDevice(const DeviceSeed& seed);
void AddTodayItem(const DeviceItem& item);
// An item with "Enabled" and nothing more.
void AddTodayItem(const std::wstring& name, DWORD enabled = 0);
// Stores names as profile index (0..2), values Today1, Today2, ... in order.
void StoreProfile(int index, const ProfileNames& names);
// The same, where a place without a name (std::nullopt) stores no value: a
// gap, where a reading of the profile stops.
using StoredNames = std::vector<std::optional<std::wstring>>;
void StoreProfileWithGaps(int index, const StoredNames& names);

// Marks stored profile index as one that keeps an order ("KeepsOrder", a
// DWORD 1), as a save of a profile taken from the Today screen stores it.
void MarkProfileKeepsOrder(int index);
// Whether stored profile index holds that mark.
bool StoredProfileKeepsOrder(int index);
// Stores a name for profile index ("Name", REG_SZ), as a save of a named
// profile does; the stored name, or nothing when there is no REG_SZ "Name".
void StoreProfileName(int index, const std::wstring& name);
std::optional<std::wstring> StoredProfileName(int index);

// "Enabled" of an item; nothing when the item has none, or is not there.
std::optional<DWORD> ItemEnabled(const std::wstring& name);
// "Order" of an item, the same way.
std::optional<DWORD> ItemOrder(const std::wstring& name);
// The names stored as profile index, Today1, Today2, ... up to the first gap.
ProfileNames StoredProfile(int index);
