#pragma once
// The store of the three profiles, below HKEY_CURRENT_USER:
//   <g_appKey>\Profile1..Profile3, each holding REG_SZ values Today1, Today2, ...
// numbered from 1 without gaps in list order. A reader stops at the first
// missing number and skips empty names. A profile that keeps an order also
// holds the REG_DWORD kKeepsOrderValue, 1, and a profile with a name the
// REG_SZ kNameValue (read as CleanProfileName leaves it); older copies of the
// program read past both, and a profile without them is what it always was.
// A profile that switches on its own holds the values of its automatic
// switch (engine/AutoSwitch.h), which a save writes with the rest.
//
// Beside them, <g_appKey>\Saving holds what a save has still to finish: what
// it is about to change, kept until the profiles hold the new lists (see
// engine/SaveNote.h). A save that was cut short (the process killed) is undone
// by the next reader or save, so that every profile is read as it was before
// that save or as the save left it, and the three profiles are saved together
// or not at all. Keys below <g_appKey> that are registry links are refused.
//
// The store root also holds what the last switch kept for its undo
// (SwitchUndo.h), in values of its own that no read or save of the profiles
// touches.

#include "engine/Profiles.h"

#include <array>
#include <optional>
#include <string>

// The key path of profile index (0..2) below HKEY_CURRENT_USER.
std::wstring ProfileKeyPath(int index);

// The reads and the saves below take the lock of the profiles (CProfileLock)
// for their whole run, and undo a save that was cut short before anything
// else. A read sees the store as it was before a save or after it.
enum class StoreStatus {
    Done,
    Busy,        // the lock could not be had: nothing was read or written
    Unreadable,  // a profile's key exists but refuses to be read: that profile was not read
    Changed,     // the stored profiles are not those the editor saw: nothing was written
    Failed,      // a write was refused: every profile is as it was
};

// What a read of the three profiles came to.
struct StoreRead {
    StoreStatus status = StoreStatus::Busy;
    // The profiles whose keys exist but refuse to be read.
    std::array<bool, kProfileCount> refused{};
    // What the user is told, once, of a note of an unfinished save that this
    // read found not to fit the profiles and set aside (or could not move);
    // empty when there was none.
    std::wstring note;

    // Whether profile index was read: the lock was had and its key (or its
    // absence, a profile never saved, read as empty) did not refuse.
    bool Read(int index) const;
};

// What the user is told when profile index could not be read (or, with index
// -1, the first that could not), or the lock could not be had.
std::wstring StoreReadText(const StoreRead& read, int index = -1);

// What an editor saw of the stored profiles when it read or last saved them:
// a digest of each profile key, its every value, so that a save can tell
// whether anything has changed the store since.
struct StoreStamp {
    std::array<unsigned long long, kProfileCount> digests{};
    bool operator==(const StoreStamp&) const = default;
};

// Empties each list of g_barProfiles and reads its stored profile into it; a
// profile that is not read stays empty.
StoreRead LoadBarProfiles();
void ClearBarProfiles();
// Appends stored profile index+1 to g_editProfiles[index], without emptying
// it and without the lock: for a caller that holds it. A save that was cut
// short is undone first; a note that does not fit is set aside untold.
void LoadEditProfile(int index);
// Appends the three stored profiles to g_editProfiles, all three or, when one
// cannot be read, none; seen takes what was read.
StoreRead LoadEditProfiles(StoreStamp& seen);
StoreRead LoadEditProfiles();
// The automatic switch of each stored profile, under the caller's lock; a
// profile never saved asks for none. Nothing when a profile cannot be read.
std::optional<std::array<AutoSwitch, kProfileCount>> ReadStoredSwitches();
// Without the lock, and changing nothing: true when no profile asks for an
// automatic switch and no save is still to finish (or be undone).
bool StoreAsksNoSwitch();
// Writes g_editProfiles[index] as profile index+1, under the caller's lock.
// Answers whether the profile now holds exactly that list; when it cannot be
// written, what was stored before stays. An index outside 0..2 writes nothing
// and answers true.
bool SaveEditProfile(int index);
// Writes the three profiles, provided the store holds what seen says: Done,
// and seen is what the store holds now; Changed, with nothing written and
// seen what the store holds instead; Busy, Unreadable or Failed, with every
// profile as it was and seen as it was.
StoreStatus SaveAllProfiles(const ProfileSet& profiles, StoreStamp& seen);
// The three profiles as the store held them when a save began, and its stamp.
struct StoredProfiles {
    ProfileSet lists;
    StoreStamp stamp;
};
// As SaveAllProfiles(profiles, seen), but of the profiles that the store no
// longer holds as seen says, only those that `edited` names (bit i for index
// i) answer Changed; any other is left as stored, not written. Before takes
// what the store held before the save, on Done and on Changed.
StoreStatus SaveEditedProfiles(const ProfileSet& profiles, unsigned edited, StoreStamp& seen,
                               StoredProfiles& before);
// Writes the three profiles whatever the store holds; answers whether all
// three were written (none was, otherwise).
bool SaveAllProfiles(const ProfileSet& profiles);
// SaveAllProfiles(g_editProfiles).
bool SaveAllProfiles();
