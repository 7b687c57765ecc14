// The public reads and saves of the profiles: each under the lock, each
// undoing a save that was cut short before anything else, each save whole.
#include "engine/ProfileStore.h"

#include "engine/ProfileForm.h"
#include "engine/ProfileImage.h"
#include "engine/ProfileLock.h"
#include "engine/SaveNote.h"
#include "platform/Decimal.h"
#include "platform/NamedLock.h"
#include "platform/Registry.h"
#include "platform/StableOrder.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

enum class KeyRead { Read, Refused };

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

StoreStamp StampOf(const ProfileImages& images)
{
    StoreStamp stamp;
    for (int index = 0; index < kProfileCount; ++index)
        stamp.digests[index] = DigestOf(images[index]);
    return stamp;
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

// Puts profile index back as it was before a save that was cut short: from
// now, what it holds, to before.
bool PutBack(int index, ProfileImage now, const ProfileImage& before)
{
    if (!before.exists) {
        const LONG status = DeleteKey(HKEY_CURRENT_USER, ProfileKeyPath(index));
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    StableSort(now.values, ByName);
    CRegKey key;
    return key.Open(HKEY_CURRENT_USER, ProfileKeyPath(index), KeyAccess::Write) ==
               ERROR_SUCCESS &&
           ApplyChange(key, ChangeOf(now, before));
}

// The store as its readers see it, under the lock: a save that was cut short
// is undone first, where the profiles still hold what it left. When it cannot
// be undone (the store may only be read), each such profile is read as it was
// before that save all the same. A note beside the profiles that does not fit
// them is set aside, and the reader tells the user.
struct StoreImages {
    StoreRead read;
    ProfileImages images;
    // False when a save that was cut short is still in the store.
    bool settled = true;
};

StoreImages ReadStore()
{
    StoreImages store;
    store.read.status = StoreStatus::Done;
    for (int index = 0; index < kProfileCount; ++index)
        if (ReadImage(ProfileKeyPath(index), store.images[index]) == KeyRead::Refused) {
            store.read.status = StoreStatus::Unreadable;
            store.read.refused[index] = true;
        }
    using State = SaveNoteFinding::State;
    const SaveNoteFinding note = FindSaveNote(store.images, store.read.refused);
    if (note.state == State::None)
        return store;
    // A note that waits for a profile that cannot be read changes nothing yet.
    bool undone = note.state != State::Unknown;
    for (int index = 0; index < kProfileCount; ++index)
        if (note.before[index]) {
            undone = undone && PutBack(index, store.images[index], *note.before[index]);
            store.images[index] = *note.before[index];
        }
    if (note.state == State::Unfit) {
        const bool setAside = SetSaveNoteAside();
        store.read.note = SetAsideNoteText(setAside);
        store.settled = undone && setAside;
    } else {
        store.settled = undone && EndSaveNote();
    }
    return store;
}

// Saves the profiles of `profiles` that `which` names (bit i for index i),
// under the caller's lock: all of them or, on any failure, none. With
// seen, only while the store holds what it says of the profiles that
// `guarded` names; any other that it no longer holds as seen says is left as
// stored. Seen then takes what the store holds, and before, when given, what
// it held before the save.
StoreStatus SaveProfiles(const ProfileSet& profiles, unsigned which, StoreStamp* seen,
                         unsigned guarded = 0, StoredProfiles* before = nullptr)
{
    StoreImages store = ReadStore();
    if (store.read.status != StoreStatus::Done)
        return store.read.status;
    if (!store.settled)
        return StoreStatus::Failed;
    const StoreStamp found = StampOf(store.images);
    if (before) {
        before->stamp = found;
        for (int index = 0; index < kProfileCount; ++index)
            before->lists[index] = ListOf(store.images[index]);
    }
    if (seen && *seen != found) {
        bool changed = false;
        for (int index = 0; index < kProfileCount; ++index)
            if (seen->digests[index] != found.digests[index]) {
                changed = changed || (guarded & (1u << index));
                which &= ~(1u << index);
            }
        if (changed) {
            *seen = found;
            return StoreStatus::Changed;
        }
    }

    // The registry gives them in that order, most often.
    for (ProfileImage& image : store.images)
        if (!std::ranges::is_sorted(image.values, ByName))
            StableSort(image.values, ByName);
    // What the store holds once the save is done.
    StoreStamp saved = found;
    std::array<ProfileChange, kProfileCount> changes;
    for (int index = 0; index < kProfileCount; ++index)
        if (which & (1u << index)) {
            ProfileImage target = TargetImage(profiles[index], store.images[index]);
            saved.digests[index] = DigestOf(target);
            changes[index] = ChangeOf(std::move(store.images[index]), std::move(target));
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
    if (!WriteSaveNote(found.digests, changes))
        return StoreStatus::Failed;

    bool applied = true;
    for (int index = 0; index < kProfileCount && applied; ++index) {
        if (changes[index].Empty())
            continue;
        if (changes[index].createsKey)
            applied = keys[index].Create(HKEY_CURRENT_USER, ProfileKeyPath(index)) == ERROR_SUCCESS;
        applied = applied && ApplyChange(keys[index], changes[index]);
    }
    if (applied && EndSaveNote()) {
        if (seen)
            *seen = saved;
        return StoreStatus::Done;
    }
    for (CRegKey& key : keys)
        key.Close();
    // Read again, the profiles are put back as they were.
    ReadStore();
    return StoreStatus::Failed;
}

constexpr unsigned kAllProfiles = (1u << kProfileCount) - 1;

// Appends the stored profile to list, which keeps an order once the stored
// one does, takes its automatic switch, and takes its name when it has one.
void AppendStored(const ProfileImage& image, ProfileList& list)
{
    ProfileList stored = ListOf(image);
    list.insert(list.end(), std::make_move_iterator(stored.begin()),
                std::make_move_iterator(stored.end()));
    if (stored.keepsOrder)
        list.keepsOrder = true;
    list.autoSwitch = std::move(stored.autoSwitch);
    if (!stored.name.empty())
        list.name = std::move(stored.name);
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

namespace {

// Profile index's automatic switch, read value by value; false when its key
// refuses to be read. A profile never saved asks for none.
bool ReadSwitchOf(int index, AutoSwitch& read)
{
    read = {};
    CRegKey key;
    const LONG status = key.Open(HKEY_CURRENT_USER, ProfileKeyPath(index), KeyAccess::Read);
    if (status == ERROR_FILE_NOT_FOUND)
        return true;
    if (status != ERROR_SUCCESS)
        return false;
    std::array<RegValue, 3> values;
    std::array<const RegValue*, 3> found{};
    const wchar_t* const names[] = {kSwitchAtValue, kSwitchDaysValue, kSwitchOnPowerValue};
    for (size_t i = 0; i < values.size(); ++i)
        if (key.QueryValue(names[i], values[i]) == ERROR_SUCCESS)
            found[i] = &values[i];
    read = DecodeAutoSwitch(found[0], found[1], found[2]);
    return true;
}

} // namespace

// A store without a save to undo is read value by value: a switch's run
// must not read every name of three long profiles a second time.
std::optional<std::array<AutoSwitch, kProfileCount>> ReadStoredSwitches()
{
    std::array<AutoSwitch, kProfileCount> switches;
    if (SaveNoteIsThere()) {
        const StoreImages store = ReadStore();
        if (store.read.status != StoreStatus::Done)
            return std::nullopt;
        for (int index = 0; index < kProfileCount; ++index)
            switches[index] = ListOf(store.images[index]).autoSwitch;
        return switches;
    }
    for (int index = 0; index < kProfileCount; ++index)
        if (!ReadSwitchOf(index, switches[index]))
            return std::nullopt;
    return switches;
}

bool StoreAsksNoSwitch()
{
    if (SaveNoteIsThere())
        return false;
    for (int index = 0; index < kProfileCount; ++index)
        if (AutoSwitch read; !ReadSwitchOf(index, read) || read.Asks())
            return false;
    return true;
}

// Without a note beside the profiles only the one key is read.
void LoadEditProfile(int index)
{
    if (!IsProfileIndex(index))
        return;
    if (SaveNoteIsThere()) {
        const StoreImages store = ReadStore();
        if (store.read.Read(index))
            AppendStored(store.images[index], g_editProfiles[index]);
        return;
    }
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
    return !IsProfileIndex(index) ||
           SaveProfiles(g_editProfiles, 1u << index, nullptr) == StoreStatus::Done;
}

StoreStatus SaveAllProfiles(const ProfileSet& profiles, StoreStamp& seen)
{
    const CProfileLock exclusive;
    if (!exclusive.IsHeld())
        return StoreStatus::Busy;
    return SaveProfiles(profiles, kAllProfiles, &seen, kAllProfiles);
}

StoreStatus SaveEditedProfiles(const ProfileSet& profiles, unsigned edited, StoreStamp& seen,
                               StoredProfiles& before)
{
    const CProfileLock exclusive;
    if (!exclusive.IsHeld())
        return StoreStatus::Busy;
    return SaveProfiles(profiles, kAllProfiles, &seen, edited, &before);
}

bool SaveAllProfiles(const ProfileSet& profiles)
{
    const CProfileLock exclusive;
    return exclusive.IsHeld() && SaveProfiles(profiles, kAllProfiles, nullptr) == StoreStatus::Done;
}

bool SaveAllProfiles()
{
    return SaveAllProfiles(g_editProfiles);
}
