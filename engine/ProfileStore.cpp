#include "engine/ProfileStore.h"

#include "engine/ProfileLock.h"
#include "platform/Decimal.h"
#include "platform/NamedLock.h"
#include "platform/Registry.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

const wchar_t kKeepsOrderValue[] = L"KeepsOrder";

namespace {

using Values = std::vector<RegValue>;

// The key of what a save has still to finish, below the store root. Its value
// "Pending" is written last, once all the rest is there, and deleted first
// when the save is done: without it the key is a leftover that means nothing.
// Its bits 0..2 tell which profiles the save changes, bits 8..10 which of
// them had no key before. Below it, for each such profile, the key ProfileN
// holds the values that the save changes or deletes, as they were, and its
// subkey "Added" one value named by each value that the save adds.
const wchar_t kJournalName[] = L"Saving";
const wchar_t kPendingValue[] = L"Pending";
const wchar_t kAddedName[] = L"Added";
constexpr DWORD kHadNoKeyShift = 8;

std::wstring JournalPath()
{
    return g_appKey + L"\\" + kJournalName;
}

std::wstring JournalProfilePath(int index)
{
    return JournalPath() + L"\\Profile" + DecimalText(index + 1);
}

std::wstring JournalAddedPath(int index)
{
    return JournalProfilePath(index) + L"\\" + kAddedName;
}

bool HoldsZero(const std::wstring& name)
{
    return name.find(L'\0') != std::wstring::npos;
}

std::wstring ItemValueName(size_t position)
{
    return L"Today" + DecimalText(position + 1);
}

// The registry ignores the case of value names: "today1" and "Today1" are
// one value, which keeps the spelling that it was made with.
bool ByName(const RegValue& a, const RegValue& b)
{
    return CompareNames(a.name, b.name) < 0;
}

const RegValue* FindValue(const Values& sorted, const std::wstring& name)
{
    const RegValue probe{name, REG_NONE, {}};
    const auto found = std::ranges::lower_bound(sorted, probe, ByName);
    return found != sorted.end() && CompareNames(found->name, name) == 0 ? &*found : nullptr;
}

// A profile key as read: its values (in no particular order), or no key at all.
struct ProfileImage {
    bool exists = false;
    Values values;
};

enum class KeyRead { Read, Refused };

// Every value of key, in the registry's order; false when one cannot be read.
bool ReadValues(const CRegKey& key, Values& values)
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

// A key that does not exist was never saved and reads as no key; one that
// refuses to be opened or read, or that cannot be reached (a key above it has
// gone while the store was open), is Refused.
KeyRead ReadImage(const std::wstring& path, ProfileImage& image)
{
    image = {};
    CRegKey key;
    const LONG status = key.Open(HKEY_CURRENT_USER, path, KeyAccess::Read);
    if (status == ERROR_FILE_NOT_FOUND)
        return KeyRead::Read;
    if (status != ERROR_SUCCESS || !ReadValues(key, image.values))
        return KeyRead::Refused;
    image.exists = true;
    return KeyRead::Read;
}

// The position (from 1) that a value named Today<n> holds in a list, or 0
// for any other name. The letters of "Today" in either case, then decimal
// digits without a leading zero, as the registry sees the names that the
// store writes.
size_t ItemPosition(const std::wstring& name)
{
    const wchar_t prefix[] = L"today";
    constexpr size_t prefixLength = 5;
    if (name.size() <= prefixLength || name.size() > prefixLength + 9 ||
        name[prefixLength] == L'0')
        return 0;
    for (size_t i = 0; i < prefixLength; ++i) {
        const wchar_t c = name[i];
        if ((c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c) != prefix[i])
            return 0;
    }
    size_t position = 0;
    for (size_t i = prefixLength; i < name.size(); ++i) {
        if (name[i] < L'0' || name[i] > L'9')
            return 0;
        position = position * 10 + static_cast<size_t>(name[i] - L'0');
    }
    return position;
}

// The list that a profile key holding these values stands for: Today1,
// Today2, ... up to the first missing number, each taken as text up to its
// first zero, empty names skipped; it keeps an order when the mark holds the
// four bytes of a 1.
ProfileList ListOf(const ProfileImage& image)
{
    // No gapless run from 1 is longer than the number of values.
    std::vector<const RegValue*> byPosition(image.values.size() + 1, nullptr);
    const RegValue* mark = nullptr;
    for (const RegValue& value : image.values) {
        if (const size_t position = ItemPosition(value.name);
            position != 0 && position < byPosition.size())
            byPosition[position] = &value;
        else if (CompareNames(value.name, kKeepsOrderValue) == 0)
            mark = &value;
    }
    ProfileList list;
    for (size_t position = 1; position < byPosition.size() && byPosition[position]; ++position)
        if (std::wstring name = ValueText(byPosition[position]->data); !name.empty())
            list.push_back(std::move(name));
    DWORD one = 0;
    if (mark && mark->data.size() == sizeof one)
        std::copy(mark->data.begin(), mark->data.end(), reinterpret_cast<BYTE*>(&one));
    list.keepsOrder = one == 1;
    return list;
}

// What a profile key holds once list is saved into it: Today1..Today<size>
// as REG_SZ, the mark as a REG_DWORD 1 when it keeps an order, and the values
// that no call can name (a zero character in the name), which are never ours
// and stay where they are. Nothing else.
ProfileImage TargetImage(const ProfileList& list, const ProfileImage& before)
{
    ProfileImage target{true, {}};
    for (const RegValue& value : before.values)
        if (HoldsZero(value.name))
            target.values.push_back(value);
    for (size_t position = 0; position < list.size(); ++position) {
        const std::wstring& name = list[position];
        const auto* bytes = reinterpret_cast<const BYTE*>(name.c_str());
        target.values.push_back(
            {ItemValueName(position), REG_SZ,
             std::vector<BYTE>(bytes, bytes + (name.size() + 1) * sizeof(wchar_t))});
    }
    if (list.keepsOrder) {
        const DWORD one = 1;
        const auto* bytes = reinterpret_cast<const BYTE*>(&one);
        target.values.push_back({kKeepsOrderValue, REG_DWORD, {bytes, bytes + sizeof one}});
    }
    std::ranges::sort(target.values, ByName);
    return target;
}

// A digest of everything a profile key holds: names by their letters in
// upper case, so that a value that a save wrote over one spelled otherwise
// digests as what was saved.
unsigned long long DigestOf(const ProfileImage& image)
{
    if (!image.exists)
        return 0;
    // The values in the order of their names in upper case, whatever order
    // the registry gives them in.
    std::vector<std::pair<std::wstring, const RegValue*>> byName;
    for (const RegValue& value : image.values) {
        std::wstring name = value.name;
        if (!name.empty())
            ::CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
        byName.emplace_back(std::move(name), &value);
    }
    std::ranges::sort(byName);
    unsigned long long digest = 14695981039346656037ull;
    const auto mix = [&digest](const void* data, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i) {
            digest ^= static_cast<const BYTE*>(data)[i];
            digest *= 1099511628211ull;
        }
    };
    for (const auto& [name, held] : byName) {
        const RegValue& value = *held;
        const size_t nameLength = name.size(), dataBytes = value.data.size();
        mix(&nameLength, sizeof nameLength);
        mix(name.data(), name.size() * sizeof(wchar_t));
        mix(&value.type, sizeof value.type);
        mix(&dataBytes, sizeof dataBytes);
        mix(value.data.data(), dataBytes);
    }
    return digest | 1;
}

using Images = std::array<ProfileImage, kProfileCount>;

StoreStamp StampOf(const Images& images)
{
    StoreStamp stamp;
    for (int index = 0; index < kProfileCount; ++index)
        stamp.digests[index] = DigestOf(images[index]);
    return stamp;
}

// What a save changes in one profile key: the values it sets, the names it
// deletes, and for the journal the values that it changes or deletes, as
// they were, and the names that it adds.
struct ProfileChange {
    bool createsKey = false;
    Values sets;
    std::vector<std::wstring> deletes;
    Values held;
    std::vector<std::wstring> added;

    bool Empty() const { return !createsKey && sets.empty() && deletes.empty(); }
};

// Both images with their values sorted by name.
ProfileChange ChangeOf(const ProfileImage& before, const ProfileImage& target)
{
    ProfileChange change;
    change.createsKey = !before.exists;
    for (const RegValue& value : target.values) {
        const RegValue* old = FindValue(before.values, value.name);
        if (old && old->type == value.type && old->data == value.data)
            continue;
        change.sets.push_back(value);
        if (old)
            change.held.push_back(*old);
        else
            change.added.push_back(value.name);
    }
    for (const RegValue& old : before.values)
        if (!HoldsZero(old.name) && !FindValue(target.values, old.name)) {
            change.deletes.push_back(old.name);
            change.held.push_back(old);
        }
    return change;
}

// A save that was cut short, as its journal tells.
struct Journal {
    DWORD pending = 0;
    std::array<Values, kProfileCount> held;
    std::array<std::vector<std::wstring>, kProfileCount> added;

    bool Changes(int index) const { return pending & (1u << index); }
    bool HadNoKey(int index) const { return pending & (1u << (index + kHadNoKeyShift)); }
};

enum class JournalRead { None, Pending, Refused };

JournalRead ReadJournal(Journal& journal)
{
    journal = {};
    CRegKey key;
    const LONG status = key.Open(HKEY_CURRENT_USER, JournalPath(), KeyAccess::Read);
    if (status == ERROR_FILE_NOT_FOUND)
        return JournalRead::None;
    if (status != ERROR_SUCCESS)
        return JournalRead::Refused;
    DWORD bytes = sizeof journal.pending;
    if (key.QueryValue(kPendingValue, &journal.pending, bytes) != ERROR_SUCCESS ||
        bytes != sizeof journal.pending) {
        // A leftover of a save that was done, or never began: it goes when it can.
        key.Close();
        DeleteKeyTree(HKEY_CURRENT_USER, JournalPath());
        journal = {};
        return JournalRead::None;
    }
    for (int index = 0; index < kProfileCount; ++index) {
        if (!journal.Changes(index))
            continue;
        CRegKey held, added;
        if (held.Open(HKEY_CURRENT_USER, JournalProfilePath(index), KeyAccess::Read) !=
                ERROR_SUCCESS ||
            !ReadValues(held, journal.held[index]) ||
            added.Open(HKEY_CURRENT_USER, JournalAddedPath(index), KeyAccess::Read) !=
                ERROR_SUCCESS)
            return JournalRead::Refused;
        std::wstring name;
        LONG enumerated = ERROR_SUCCESS;
        for (DWORD at = 0; (enumerated = added.EnumValue(at, name)) == ERROR_SUCCESS; ++at) {
            NoteLockProgress();
            journal.added[index].push_back(name);
        }
        if (enumerated != ERROR_NO_MORE_ITEMS)
            return JournalRead::Refused;
    }
    return JournalRead::Pending;
}

// The profile as it was before the journal's save: what it holds now, less
// the values that the save added, with the values that it changed or deleted
// as they were.
ProfileImage ImageBefore(const Journal& journal, int index, ProfileImage now)
{
    if (!journal.Changes(index))
        return now;
    if (journal.HadNoKey(index))
        return {};
    Values replaced = journal.held[index];
    for (const std::wstring& name : journal.added[index])
        replaced.push_back({name, REG_NONE, {}});
    std::ranges::sort(replaced, ByName);
    std::erase_if(now.values, [&replaced](const RegValue& value) {
        return std::ranges::binary_search(replaced, value, ByName);
    });
    now.values.insert(now.values.end(), journal.held[index].begin(), journal.held[index].end());
    now.exists = true;
    std::ranges::sort(now.values, ByName);
    return now;
}

// Puts back every profile that the journal's save changed, then lets the
// journal go: "Pending" first, since without it what is left means nothing.
bool Undo(const Journal& journal)
{
    bool undone = true;
    for (int index = 0; index < kProfileCount; ++index) {
        if (!journal.Changes(index))
            continue;
        if (journal.HadNoKey(index)) {
            const LONG status = DeleteKey(HKEY_CURRENT_USER, ProfileKeyPath(index));
            undone = undone && (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND);
            continue;
        }
        CRegKey profile;
        if (profile.Open(HKEY_CURRENT_USER, ProfileKeyPath(index), KeyAccess::Write) !=
            ERROR_SUCCESS) {
            undone = false;
            continue;
        }
        for (const std::wstring& name : journal.added[index]) {
            NoteLockProgress();
            const LONG status = profile.DeleteValue(name);
            undone = undone && (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND);
        }
        for (const RegValue& value : journal.held[index]) {
            NoteLockProgress();
            undone = profile.SetValue(value.name, value.type, value.data.data(),
                                      static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS &&
                     undone;
        }
    }
    if (!undone)
        return false;
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, JournalPath(), KeyAccess::Write) != ERROR_SUCCESS ||
        key.DeleteValue(kPendingValue) != ERROR_SUCCESS)
        return false;
    key.Close();
    DeleteKeyTree(HKEY_CURRENT_USER, JournalPath());
    return true;
}

// The store as its readers see it, under the lock: a save that was cut short
// is undone first. When it cannot be undone (the store may only be read),
// each profile is read as it was before that save all the same.
struct StoreImages {
    StoreRead read;
    Images images;
    // False when a save that was cut short is still in the store.
    bool settled = true;
};

StoreImages ReadStore()
{
    StoreImages store;
    store.read.status = StoreStatus::Done;
    Journal journal;
    const JournalRead state = ReadJournal(journal);
    if (state == JournalRead::Refused) {
        store.read.status = StoreStatus::Unreadable;
        store.read.refused.fill(true);
        store.settled = false;
        return store;
    }
    if (state == JournalRead::Pending && !Undo(journal))
        store.settled = false;
    else
        journal = {};
    for (int index = 0; index < kProfileCount; ++index) {
        if (ReadImage(ProfileKeyPath(index), store.images[index]) == KeyRead::Refused) {
            store.read.status = StoreStatus::Unreadable;
            store.read.refused[index] = true;
            continue;
        }
        store.images[index] = ImageBefore(journal, index, std::move(store.images[index]));
    }
    return store;
}

bool WriteValues(const CRegKey& key, const Values& values)
{
    for (const RegValue& value : values) {
        NoteLockProgress();
        if (key.SetValue(value.name, value.type, value.data.data(),
                         static_cast<DWORD>(value.data.size())) != ERROR_SUCCESS)
            return false;
    }
    return true;
}

// Writes the journal of these changes, "Pending" last. On failure whatever
// part of it was written goes again, and no profile has been touched.
bool WriteJournal(const std::array<ProfileChange, kProfileCount>& changes)
{
    DeleteKeyTree(HKEY_CURRENT_USER, JournalPath());
    DWORD pending = 0;
    bool written = true;
    for (int index = 0; index < kProfileCount && written; ++index) {
        const ProfileChange& change = changes[index];
        if (change.Empty())
            continue;
        pending |= 1u << index;
        if (change.createsKey)
            pending |= 1u << (index + kHadNoKeyShift);
        CRegKey held, added;
        written = held.Create(HKEY_CURRENT_USER, JournalProfilePath(index)) == ERROR_SUCCESS &&
                  WriteValues(held, change.held) &&
                  added.Create(HKEY_CURRENT_USER, JournalAddedPath(index)) == ERROR_SUCCESS;
        for (size_t at = 0; written && at < change.added.size(); ++at) {
            NoteLockProgress();
            written = added.SetValue(change.added[at], REG_NONE, nullptr, 0) == ERROR_SUCCESS;
        }
    }
    CRegKey journal;
    if (written && journal.Create(HKEY_CURRENT_USER, JournalPath()) == ERROR_SUCCESS &&
        journal.SetDword(kPendingValue, pending) == ERROR_SUCCESS)
        return true;
    journal.Close();
    DeleteKeyTree(HKEY_CURRENT_USER, JournalPath());
    return false;
}

bool ApplyChange(const CRegKey& profile, const ProfileChange& change)
{
    if (!WriteValues(profile, change.sets))
        return false;
    for (const std::wstring& name : change.deletes) {
        NoteLockProgress();
        if (profile.DeleteValue(name) != ERROR_SUCCESS)
            return false;
    }
    return true;
}

// Saves the profiles of g_editProfiles that `which` names (bit i for index
// i), under the caller's lock: all of them or, on any failure, none. With
// seen, only while the store holds what it says; seen then takes what the
// store holds.
StoreStatus SaveProfiles(unsigned which, StoreStamp* seen)
{
    StoreImages store = ReadStore();
    if (store.read.status != StoreStatus::Done)
        return store.read.status;
    if (!store.settled)
        return StoreStatus::Failed;
    const StoreStamp found = StampOf(store.images);
    if (seen && *seen != found) {
        *seen = found;
        return StoreStatus::Changed;
    }

    for (ProfileImage& image : store.images)
        std::ranges::sort(image.values, ByName);
    Images targets = store.images;
    std::array<ProfileChange, kProfileCount> changes;
    for (int index = 0; index < kProfileCount; ++index)
        if (which & (1u << index)) {
            targets[index] = TargetImage(g_editProfiles[index], store.images[index]);
            changes[index] = ChangeOf(store.images[index], targets[index]);
        }
    if (std::ranges::all_of(changes, &ProfileChange::Empty)) {
        if (seen)
            *seen = found;
        return StoreStatus::Done;
    }

    // Every key that the save writes must take writes before anything is
    // changed; a key that the save creates goes again when it is undone.
    std::array<CRegKey, kProfileCount> keys;
    for (int index = 0; index < kProfileCount; ++index)
        if (!changes[index].Empty() && !changes[index].createsKey &&
            keys[index].Open(HKEY_CURRENT_USER, ProfileKeyPath(index), KeyAccess::Write) !=
                ERROR_SUCCESS)
            return StoreStatus::Failed;
    if (!WriteJournal(changes))
        return StoreStatus::Failed;

    bool applied = true;
    for (int index = 0; index < kProfileCount && applied; ++index) {
        if (changes[index].Empty())
            continue;
        if (changes[index].createsKey)
            applied = keys[index].Create(HKEY_CURRENT_USER, ProfileKeyPath(index)) == ERROR_SUCCESS;
        applied = applied && ApplyChange(keys[index], changes[index]);
    }
    CRegKey journal;
    if (applied && journal.Open(HKEY_CURRENT_USER, JournalPath(), KeyAccess::Write) == ERROR_SUCCESS &&
        journal.DeleteValue(kPendingValue) == ERROR_SUCCESS) {
        journal.Close();
        DeleteKeyTree(HKEY_CURRENT_USER, JournalPath());
        if (seen)
            *seen = StampOf(targets);
        return StoreStatus::Done;
    }
    journal.Close();
    for (CRegKey& key : keys)
        key.Close();
    Journal undo;
    if (ReadJournal(undo) == JournalRead::Pending)
        Undo(undo);
    return StoreStatus::Failed;
}

constexpr unsigned kAllProfiles = (1u << kProfileCount) - 1;

// Appends the stored profile to list, which keeps an order once the stored
// one does.
void AppendStored(const ProfileImage& image, ProfileList& list)
{
    ProfileList stored = ListOf(image);
    list.insert(list.end(), std::make_move_iterator(stored.begin()),
                std::make_move_iterator(stored.end()));
    if (stored.keepsOrder)
        list.keepsOrder = true;
}

} // namespace

bool StoreRead::Read(int index) const
{
    return IsProfileIndex(index) && status != StoreStatus::Busy && !refused[index];
}

std::wstring StoreReadText(const StoreRead& read, int index)
{
    if (read.status == StoreStatus::Busy)
        return kProfilesBusyText;
    if (!IsProfileIndex(index))
        index = static_cast<int>(std::ranges::find(read.refused, true) - read.refused.begin());
    return L"Profile " + DecimalText(index + 1) + L" cannot be read. Nothing was changed.";
}

std::wstring ProfileKeyPath(int index)
{
    return g_appKey + L"\\Profile" + DecimalText(index + 1);
}

StoreRead LoadBarProfiles()
{
    ClearBarProfiles();
    const CProfileLock exclusive;
    if (!exclusive.IsHeld())
        return {};
    const StoreImages store = ReadStore();
    for (int index = 0; index < kProfileCount; ++index)
        if (store.read.Read(index))
            g_barProfiles[index] = ListOf(store.images[index]);
    return store.read;
}

void ClearBarProfiles()
{
    for (ProfileList& list : g_barProfiles)
        list.clear();
}

void LoadEditProfile(int index)
{
    if (!IsProfileIndex(index))
        return;
    ProfileImage image;
    if (ReadImage(ProfileKeyPath(index), image) == KeyRead::Read)
        AppendStored(image, g_editProfiles[index]);
}

StoreRead LoadEditProfiles(StoreStamp& seen)
{
    const CProfileLock exclusive;
    if (!exclusive.IsHeld())
        return {};
    const StoreImages store = ReadStore();
    if (store.read.status != StoreStatus::Done)
        return store.read;
    for (int index = 0; index < kProfileCount; ++index)
        AppendStored(store.images[index], g_editProfiles[index]);
    seen = StampOf(store.images);
    return store.read;
}

StoreRead LoadEditProfiles()
{
    StoreStamp seen;
    return LoadEditProfiles(seen);
}

bool SaveEditProfile(int index)
{
    return !IsProfileIndex(index) || SaveProfiles(1u << index, nullptr) == StoreStatus::Done;
}

StoreStatus SaveAllProfiles(StoreStamp& seen)
{
    const CProfileLock exclusive;
    if (!exclusive.IsHeld())
        return StoreStatus::Busy;
    return SaveProfiles(kAllProfiles, &seen);
}

bool SaveAllProfiles()
{
    const CProfileLock exclusive;
    return exclusive.IsHeld() && SaveProfiles(kAllProfiles, nullptr) == StoreStatus::Done;
}
