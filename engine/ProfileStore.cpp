#include "engine/ProfileStore.h"

#include "engine/ProfileLock.h"
#include "platform/Decimal.h"
#include "platform/NamedLock.h"
#include "platform/Registry.h"

#include <windows.h>

#include <algorithm>

const wchar_t kKeepsOrderValue[] = L"KeepsOrder";

namespace {

bool HoldsZero(const std::wstring& name)
{
    return name.find(L'\0') != std::wstring::npos;
}

std::wstring ItemValueName(size_t position)
{
    return L"Today" + DecimalText(position + 1);
}

// Appends the stored names of profile index to list; a profile that cannot be
// opened adds nothing.
void ReadProfile(int index, ProfileList& list)
{
    CRegKey profile;
    if (profile.Open(HKEY_CURRENT_USER, ProfileKeyPath(index), KeyAccess::Read) != ERROR_SUCCESS)
        return;
    std::wstring name;
    for (size_t position = 0; ReadStringValue(profile, ItemValueName(position), name); ++position) {
        NoteLockProgress();
        if (!name.empty())
            list.push_back(name);
    }
    DWORD mark = 0;
    DWORD bytes = sizeof mark;
    if (profile.QueryValue(kKeepsOrderValue, &mark, bytes) == ERROR_SUCCESS &&
        bytes == sizeof mark && mark == 1)
        list.keepsOrder = true;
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

// Deletes every value of key but Today1..Today<count>, and the mark of a
// profile that keeps an order when it does; all names are read
// before the first deletion. A name with a zero character in it is left
// where it is: no Today<n> holds one, so it is never one of ours and never
// read, and no call can take it by name (the part before the zero may name
// another value, such as one just written).
bool DeleteOtherValues(const CRegKey& key, size_t count, bool keepsOrder)
{
    std::vector<std::wstring> stale;
    std::wstring name;
    for (DWORD index = 0; key.EnumValue(index, name) == ERROR_SUCCESS; ++index) {
        NoteLockProgress();
        if (!HoldsZero(name) && !IsItemValueName(name, count) &&
            !(keepsOrder && CompareNames(name, kKeepsOrderValue) == 0))
            stale.push_back(name);
    }
    bool deleted = true;
    for (const std::wstring& value : stale) {
        NoteLockProgress();
        deleted = key.DeleteValue(value) == ERROR_SUCCESS && deleted;
    }
    return deleted;
}

// Every value of key, read before a save changes any; false when one cannot
// be read.
bool ReadAllValues(const CRegKey& key, std::vector<RegValue>& values)
{
    values.clear();
    RegValue value;
    LONG status = ERROR_SUCCESS;
    for (DWORD index = 0; (status = key.EnumValue(index, value)) == ERROR_SUCCESS; ++index) {
        NoteLockProgress();
        values.push_back(value);
    }
    return status == ERROR_NO_MORE_ITEMS;
}

// Writes list as Today1..Today<size>, then the mark when it keeps an order,
// stopping at the first write that fails.
bool WriteList(const CRegKey& key, const ProfileList& list)
{
    for (size_t position = 0; position < list.size(); ++position) {
        NoteLockProgress();
        if (key.SetString(ItemValueName(position), list[position]) != ERROR_SUCCESS)
            return false;
    }
    return !list.keepsOrder || key.SetDword(kKeepsOrderValue, 1) == ERROR_SUCCESS;
}

// Makes key hold the values it held before a save again: every value that it
// did not hold goes, and every value that it held is set to its old type and
// data. A name with a zero character in it cannot be given to the registry's
// calls by name, so such a value is left as it is; nothing by name can have
// changed it. The save has failed whether or not this succeeds.
void PutBackValues(const CRegKey& key, std::vector<RegValue> before)
{
    const auto byName = [](const RegValue& a, const RegValue& b) {
        return CompareNames(a.name, b.name) < 0;
    };
    std::ranges::sort(before, byName);
    std::vector<std::wstring> added;
    RegValue probe;
    for (DWORD index = 0; key.EnumValue(index, probe.name) == ERROR_SUCCESS; ++index) {
        NoteLockProgress();
        if (!HoldsZero(probe.name) && !std::ranges::binary_search(before, probe, byName))
            added.push_back(probe.name);
    }
    for (const std::wstring& name : added) {
        NoteLockProgress();
        key.DeleteValue(name);
    }
    for (const RegValue& value : before) {
        NoteLockProgress();
        if (!HoldsZero(value.name))
            key.SetValue(value.name, value.type, value.data.data(),
                         static_cast<DWORD>(value.data.size()));
    }
}

} // namespace

std::wstring ProfileKeyPath(int index)
{
    return g_appKey + L"\\Profile" + DecimalText(index + 1);
}

bool LoadBarProfiles()
{
    for (ProfileList& list : g_barProfiles)
        list.clear();
    const CProfileLock exclusive;
    if (!exclusive.IsHeld())
        return false;
    for (int index = 0; index < kProfileCount; ++index)
        ReadProfile(index, g_barProfiles[index]);
    return true;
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

bool LoadEditProfiles()
{
    const CProfileLock exclusive;
    if (!exclusive.IsHeld())
        return false;
    for (int index = 0; index < kProfileCount; ++index)
        LoadEditProfile(index);
    return true;
}

// The profile is written over its existing key rather than into a fresh one,
// and what the key held is read first: if the key cannot be created or read,
// nothing is written, and if a write or the clean-up fails part-way, what it
// held is put back. The profile holds either the new list or what it held.
bool SaveEditProfile(int index)
{
    if (!IsProfileIndex(index))
        return true;
    CRegKey profile;
    if (profile.Create(HKEY_CURRENT_USER, ProfileKeyPath(index)) != ERROR_SUCCESS)
        return false;
    std::vector<RegValue> before;
    if (!ReadAllValues(profile, before))
        return false;
    const ProfileList& list = g_editProfiles[index];
    if (WriteList(profile, list) && DeleteOtherValues(profile, list.size(), list.keepsOrder))
        return true;
    PutBackValues(profile, std::move(before));
    return false;
}

bool SaveAllProfiles()
{
    const CProfileLock exclusive;
    if (!exclusive.IsHeld())
        return false;
    bool saved = true;
    for (int index = 0; index < kProfileCount; ++index)
        saved = SaveEditProfile(index) && saved;
    return saved;
}
