#pragma once
// The note that a save keeps beside the profiles, <g_appKey>\Saving, while it
// changes them: what each profile it changes held before, and what it writes,
// so that a reader after a save that was cut short (the process killed) can
// tell that a profile still holds what that save left and put it back as it
// was. Only this program writes the note; a note that it did not write, or
// one that does not fit the profiles as they are now (another program has
// written them since), is set aside, never acted on.
//
// The note's value "Pending" is written last, once all the rest is there, and
// deleted first when the save is done: without it the key is a leftover that
// means nothing. Its bits 0..2 tell which profiles the save changes, bits
// 8..10 which of them had no key before, and bit 16 that the rest is packed:
//   Held, Held2, ...    REG_BINARY values holding one run (engine/ValueRun.h)
//                       that gives, for each profile the save changes, in the
//                       order of their numbers: the values that the save
//                       changes or deletes, as they were (each its name, type
//                       and data); the names of the values that it adds; and
//                       its check: 8-byte digests, first the profile key's
//                       before the save (0: no key), then for each value named
//                       before, in the order of their names, the value the
//                       save writes (0: it deletes it).
// So a save writes what it changes a second time in a few values, not one
// value for each name. Without bit 16 the note is of the keyed form that
// earlier versions of the program wrote, read and undone as before: for each
// profile N that the save changes,
//   ProfileN            a key holding the values that the save changes or
//                       deletes, as they were;
//   ProfileN\Added      a key holding one value (REG_NONE, no data) named by
//                       each value that the save adds;
//   CheckN              a REG_BINARY value of the note: its check.

#include "engine/ProfileImage.h"

#include <array>
#include <optional>
#include <string>

// What the note beside the profiles says about them as they are now.
struct SaveNoteFinding {
    enum class State {
        None,      // no note
        Leftover,  // a note without "Pending": a save that was done, or never began
        Pending,   // a save that was cut short, which every profile fits
        Unknown,   // a profile that the note names refuses to be read
        Unfit,     // a note that is not whole, refuses to be read, or that a profile does not fit
    };
    State state = State::None;
    // Each profile that the note's save changed and that still holds what it
    // left: as it was before that save. With Pending, every profile it changed.
    std::array<std::optional<ProfileImage>, kProfileCount> before;
};

// Reads the note against the profiles as they are now; refused marks those
// whose keys refuse to be read.
SaveNoteFinding FindSaveNote(const ProfileImages& now,
                             const std::array<bool, kProfileCount>& refused);

// Writes the note of a save that makes these changes to profiles whose keys
// digest (DigestOf) as before says now, over any note there was, "Pending"
// last. On failure whatever
// part of it was written goes again; false too when an earlier note cannot go.
bool WriteSaveNote(const std::array<unsigned long long, kProfileCount>& before,
                   const std::array<ProfileChange, kProfileCount>& changes);
// Whether a note, whole or not, is beside the profiles; one that cannot be
// looked at counts.
bool SaveNoteIsThere();
// Lets the note go, "Pending" first; answers whether no note is left.
bool EndSaveNote();
// Moves the note aside, whole but for links, to <g_appKey>\Saving.SetAside,
// over any note set aside before; answers whether it was moved.
bool SetSaveNoteAside();
// What the user is told of a note that was set aside, or that was to be and
// could not be moved.
std::wstring SetAsideNoteText(bool setAside);
