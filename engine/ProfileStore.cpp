#include "engine/ProfileStore.h"

#include "platform/Registry.h"

#include <windows.h>

namespace {

std::wstring ItemValueName(size_t position)
{
    return L"Today" + std::to_wstring(position + 1);
}

// Appends the stored names of profile index to list; a profile that cannot be
// opened adds nothing.
void ReadProfile(int index, ProfileList& list)
{
    RegKey profile;
    if (profile.Open(HKEY_CURRENT_USER, ProfileKeyPath(index), KeyAccess::Read) != ERROR_SUCCESS)
        return;
    std::wstring name;
    for (size_t position = 0; ReadStringValue(profile, ItemValueName(position), name); ++position)
        if (!name.empty())
            list.push_back(name);
}

// True when name is one of Today1..Today<count> as the registry sees it. The
// registry ignores the case of value names: a value stored earlier as
// "today1" keeps that spelling when Today1 is written over it, and is then
// the value just written, not a stale one.
bool IsItemValueName(const std::wstring& name, size_t count)
{
    const std::wstring prefix = L"Today";
    if (name.size() <= prefix.size() || name[prefix.size()] == L'0' ||
        CompareNames(name.substr(0, prefix.size()), prefix) != 0)
        return false;
    size_t number = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < L'0' || name[i] > L'9' || number > count)
            return false;
        number = number * 10 + (name[i] - L'0');
    }
    return number >= 1 && number <= count;
}

// Deletes every value of key but Today1..Today<count>; all names are read
// before the first deletion.
bool DeleteOtherValues(const RegKey& key, size_t count)
{
    std::vector<std::wstring> stale;
    std::wstring name;
    for (DWORD index = 0; key.EnumValue(index, name) == ERROR_SUCCESS; ++index)
        if (!IsItemValueName(name, count))
            stale.push_back(name);
    bool deleted = true;
    for (const std::wstring& value : stale)
        deleted = key.DeleteValue(value) == ERROR_SUCCESS && deleted;
    return deleted;
}

} // namespace

std::wstring ProfileKeyPath(int index)
{
    return g_appKey + L"\\Profile" + std::to_wstring(index + 1);
}

void LoadBarProfiles()
{
    for (int index = 0; index < kProfileCount; ++index) {
        g_barProfiles[index].clear();
        ReadProfile(index, g_barProfiles[index]);
    }
}

void ClearBarProfiles()
{
    for (ProfileList& list : g_barProfiles)
        list.clear();
}

void LoadEditProfile(int index)
{
    if (IsProfileIndex(index))
        ReadProfile(index, g_editProfiles[index]);
}

void LoadEditProfiles()
{
    for (int index = 0; index < kProfileCount; ++index)
        LoadEditProfile(index);
}

// The profile is written over its existing key rather than into a fresh one:
// if the key cannot be created, or a write fails, the profile that was stored
// stays readable instead of being lost.
bool SaveEditProfile(int index)
{
    if (!IsProfileIndex(index))
        return true;
    RegKey profile;
    if (profile.Create(HKEY_CURRENT_USER, ProfileKeyPath(index)) != ERROR_SUCCESS)
        return false;
    const ProfileList& list = g_editProfiles[index];
    bool written = true;
    for (size_t position = 0; position < list.size(); ++position)
        written = profile.SetString(ItemValueName(position), list[position]) == ERROR_SUCCESS &&
                  written;
    return written && DeleteOtherValues(profile, list.size());
}

void DeleteStoredProfiles()
{
    for (int index = 0; index < kProfileCount; ++index)
        RegKey::Delete(HKEY_CURRENT_USER, ProfileKeyPath(index));
}

bool SaveAllProfiles()
{
    bool saved = true;
    for (int index = 0; index < kProfileCount; ++index)
        saved = SaveEditProfile(index) && saved;
    return saved;
}
