#pragma once
// The stored form of a profile and what a save changes in it, worked out on
// images of the profile keys (engine/ProfileImage.h) without the registry:
// the list that a key's values stand for, the values that a key holds once a
// list is saved into it, and the change between two images.

#include "engine/ProfileImage.h"

// The names of a profile's mark of an order kept and of its name.
extern const wchar_t kKeepsOrderValue[];
extern const wchar_t kNameValue[];

// The list that a profile key holding image's values stands for: Today1,
// Today2, ... up to the first missing number, each taken as text up to its
// first zero, empty names skipped; it keeps an order when the mark is a
// REG_DWORD of four bytes that hold 1; it asks for the automatic switch that
// its switch values say (DecodeAutoSwitch). Its name is a REG_SZ "Name" as
// CleanProfileName leaves it: a value of another type, or one that leaves
// nothing, is no name.
ProfileList ListOf(const ProfileImage& image);

// What a profile key holds once list is saved into it, sorted ByName:
// Today1..Today<size> as REG_SZ, the mark as a REG_DWORD 1 when it keeps an
// order, the values of its automatic switch (EncodeAutoSwitch), its name as a
// REG_SZ "Name" when it has one, and the values of before that no call can
// name (a zero character in the name), which are never ours and stay where
// they are. Nothing else.
ProfileImage TargetImage(const ProfileList& list, const ProfileImage& before);

// What turns before into target, both with their values sorted ByName; the
// values of both move into it. The values that no call can name are never
// deleted.
ProfileChange ChangeOf(ProfileImage before, ProfileImage target);
