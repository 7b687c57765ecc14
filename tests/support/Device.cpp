/*
 * Writes Today items and profiles to the registry and reads them back for comparison. Seeding goes
 * through AddTodayItem and StoreProfile, and writers and readers build their keys with the same
 * two path functions, so they agree on where a value lives. Profile indexes count from 0 in calls,
 * while the key and value names count from 1: index 0 is Profile1.
 */
#include "tests/support/Device.h"

#include "tests/support/RegistrySandbox.h"

std::wstring DeviceItemPath(const std::wstring& name)
{
    return std::wstring(kDeviceItemsKey) + L"\\" + name;
}

std::wstring DeviceProfilePath(int index)
{
    return std::wstring(kDeviceStoreKey) + L"\\Profile" + std::to_wstring(index + 1);
}

void AddTodayItem(const DeviceItem& item)
{
    const std::wstring path = DeviceItemPath(item.name);
    // The key is created even when no value follows, so an item with nothing but a name still
    // exists.
    CreateKey(HKEY_LOCAL_MACHINE, path);
    if (item.enabled)
        SetDword(HKEY_LOCAL_MACHINE, path, L"Enabled", *item.enabled);
    if (item.order)
        SetDword(HKEY_LOCAL_MACHINE, path, L"Order", *item.order);
    if (item.library)
        SetString(HKEY_LOCAL_MACHINE, path, L"Dll", *item.library);
}

void AddTodayItem(const std::wstring& name, DWORD enabled)
{
    AddTodayItem(DeviceItem{name, enabled});
}

void StoreProfile(int index, const ProfileNames& names)
{
    StoreProfileWithGaps(index, StoredNames(names.begin(), names.end()));
}

void StoreProfileWithGaps(int index, const StoredNames& names)
{
    const std::wstring path = DeviceProfilePath(index);
    CreateKey(HKEY_CURRENT_USER, path);
    // The number comes from the place in the list, not from a running count: A, nothing, C stores
    // Today1 and Today3, and StoredProfile then reads back A alone.
    for (size_t at = 0; at < names.size(); ++at)
        if (names[at])
            SetString(HKEY_CURRENT_USER, path, L"Today" + std::to_wstring(at + 1), *names[at]);
}

void MarkProfileKeepsOrder(int index)
{
    SetDword(HKEY_CURRENT_USER, DeviceProfilePath(index), L"KeepsOrder", 1);
}

bool StoredProfileKeepsOrder(int index)
{
    const StoredValue value = ReadValue(HKEY_CURRENT_USER, DeviceProfilePath(index), L"KeepsOrder");
    return value.type == REG_DWORD && value.dword == 1;
}

void StoreProfileName(int index, const std::wstring& name)
{
    SetString(HKEY_CURRENT_USER, DeviceProfilePath(index), L"Name", name);
}

std::optional<std::wstring> StoredProfileName(int index)
{
    const StoredValue value = ReadValue(HKEY_CURRENT_USER, DeviceProfilePath(index), L"Name");
    // An empty REG_SZ still counts as a stored name; a missing value or one of another type does
    // not.
    if (value.type != REG_SZ)
        return std::nullopt;
    return value.text;
}

namespace {

std::optional<DWORD> ItemDword(const std::wstring& name, const wchar_t* value)
{
    const StoredValue stored = ReadValue(HKEY_LOCAL_MACHINE, DeviceItemPath(name), value);
    if (stored.type != REG_DWORD)
        return std::nullopt;
    return stored.dword;
}

} // namespace

std::optional<DWORD> ItemEnabled(const std::wstring& name)
{
    return ItemDword(name, L"Enabled");
}

std::optional<DWORD> ItemOrder(const std::wstring& name)
{
    return ItemDword(name, L"Order");
}

ProfileNames StoredProfile(int index)
{
    ProfileNames names;
    for (int at = 1;; ++at) {
        const StoredValue value =
            ReadValue(HKEY_CURRENT_USER, DeviceProfilePath(index), L"Today" + std::to_wstring(at));
        // Only REG_NONE ends the list, so a value that is present but empty adds an empty name and
        // the reading goes on.
        if (value.type == REG_NONE)
            return names;
        names.push_back(value.text);
    }
}

void SeedFreshDevice(const DeviceSeed& seed)
{
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kDeviceItemsKey);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kDeviceStoreKey);
    // SeedDevice only adds and overwrites. Without the deletions above, an old Today3 would
    // outlast a seed of two names and StoredProfile would read three.
    SeedDevice(seed);
}

void SeedDevice(const DeviceSeed& seed)
{
    for (const DeviceItem& item : seed.items)
        AddTodayItem(item);
    for (size_t index = 0; index < seed.profiles.size(); ++index)
        StoreProfile(static_cast<int>(index), seed.profiles[index]);
}
